#include <win32/ErrorReport.h>

#include <win32/HandbookOpener.h>
#include <win32/WideText.h>
#include <win32/WindowDefaults.h>

#include <form/CommandLine.h>

#include <cstdio>
#include <string>

namespace win32 {
namespace {

thread_local HHOOK buttonCaptionHook = nullptr;
// What F1 in the box shown now opens; none for a box that has no help.
thread_local HelpOpener helpOpener = nullptr;

// The message box's own button says «OK» in the system's language; this one says what pressing
// it does. The hook sees the box come up and renames its only button before it is shown.
LRESULT CALLBACK nameTheButton(int code, WPARAM wParam, LPARAM lParam)
{
    const LRESULT next = CallNextHookEx(buttonCaptionHook, code, wParam, lParam);
    if (code == HCBT_ACTIVATE) {
        SetDlgItemTextW(reinterpret_cast<HWND>(wParam), IDOK, L"Закрыть");
        UnhookWindowsHookEx(buttonCaptionHook);
        buttonCaptionHook = nullptr;
    }
    return next;
}

// F1 in the box, which Windows hands to the box's help callback rather than to its owner: the
// box is over the owner, and a page opened over the box is the pupil's to read before closing it.
void CALLBACK helpAsked(LPHELPINFO info)
{
    if (helpOpener != nullptr) {
        const auto item = static_cast<HWND>(info->hItemHandle);
        helpOpener(form::handbook::Topic::Messages, GetAncestor(item, GA_ROOT));
    }
}

void showMessage(HWND owner, std::wstring_view title, const std::wstring& text, UINT icon,
                 HelpOpener help = nullptr)
{
    buttonCaptionHook = SetWindowsHookExW(WH_CBT, nameTheButton, nullptr, GetCurrentThreadId());
    helpOpener = help;
    const std::wstring caption(title);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof(box);
    box.hwndOwner = owner;
    box.lpszText = text.c_str();
    box.lpszCaption = caption.c_str();
    box.dwStyle = MB_OK | icon;
    box.lpfnMsgBoxCallback = helpAsked;
    MessageBoxIndirectW(&box);
    helpOpener = nullptr;
    if (buttonCaptionHook != nullptr) {
        UnhookWindowsHookEx(buttonCaptionHook);
        buttonCaptionHook = nullptr;
    }
}

} // namespace

void reportError(HWND owner, std::wstring_view title, std::string_view message,
                 std::wstring_view notice, HelpOpener help)
{
    std::fprintf(stderr, "%s: %.*s\n", defaults::programNameUtf8, static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::wstring text = wideFromUtf8(message);
    if (!notice.empty()) {
        text.append(L"\n\n").append(notice);
    }
    showMessage(owner, title, text, MB_ICONERROR, help);
}

void showCommandLineReply(const form::CommandLineReply& reply)
{
    const bool answered = reply.action == form::CommandLineAction::Answer;
    std::FILE* stream = answered ? stdout : stderr;
    std::fputs(reply.text.c_str(), stream);
    std::fflush(stream);
    std::string_view shown = reply.text;
    if (shown.ends_with('\n')) {
        shown.remove_suffix(1);
    }
    showMessage(nullptr, defaults::programName, wideFromUtf8(shown),
                answered ? MB_ICONINFORMATION : MB_ICONERROR);
}

} // namespace win32
