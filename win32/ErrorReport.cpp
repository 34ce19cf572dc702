#include <win32/ErrorReport.h>

#include <win32/WideText.h>
#include <win32/WindowDefaults.h>

#include <form/CommandLine.h>

#include <cstdio>
#include <string>

namespace win32 {
namespace {

thread_local HHOOK buttonCaptionHook = nullptr;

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

void showMessage(HWND owner, std::wstring_view title, const std::wstring& text, UINT icon)
{
    buttonCaptionHook = SetWindowsHookExW(WH_CBT, nameTheButton, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, text.c_str(), std::wstring(title).c_str(), MB_OK | icon);
    if (buttonCaptionHook != nullptr) {
        UnhookWindowsHookEx(buttonCaptionHook);
        buttonCaptionHook = nullptr;
    }
}

} // namespace

void reportError(HWND owner, std::wstring_view title, std::string_view message,
                 std::wstring_view notice)
{
    std::fprintf(stderr, "%s: %.*s\n", defaults::programNameUtf8, static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::wstring text = wideFromUtf8(message);
    if (!notice.empty()) {
        text.append(L"\n\n").append(notice);
    }
    showMessage(owner, title, text, MB_ICONERROR);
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
