// A screen reader's view of the running program through MSAA, from another process, as NVDA and
// JAWS get it: finds the window by its title, hooks its WinEvents out of context, presses the
// button as a reader's "press" does (BM_CLICK), and only afterwards reads each live-region
// change back with AccessibleObjectFromEvent (reading back re-enters the message loop, which is
// why the hook only queues), then walks the client area's object. Each press must have raised a
// live-region change whose object is named with that press's own words, worked out here from
// the numbers the tree's text holds, and the tree must hold every press. The text, and each press
// in it, must lie where the window shows its client area, as large as the zoom makes it, and the
// button where the window shows it.
//
//   msaa-client PRESSES [ZOOM]   prints what it read back; status 0 when everything held
//
// Stepped, it steps the run as a pupil does with F8, four steps to the first element drawn, and
// reads back each step's live-region change, then the stepping window: its client area's
// children, each control found by name, and what its lists hold, read as the system's own
// objects for list boxes and list views read them (LB_GETTEXT; LVM_GETITEMTEXT through the
// program's memory), since Wine's oleacc has no objects of its own for their items. Each must
// say what the form window printed and the step's sentence. «До конца» is then pressed as a
// reader presses a button, and the whole block must be said and printed, and the variables show
// its results; the stepping window is closed, and then the form window.
//
//   msaa-client step             the same, for a stepped run

#include <form/FormDescription.h>
#include <form/StoredDescription.h>
#include <form/Zoom.h>
#include <win32/WideText.h>

#include "SpokenForm.h"

#include <windows.h>

#include <oleacc.h>

#include <commctrl.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct HeardEvent {
    HWND window = nullptr;
    LONG object = 0;
    LONG child = 0;
};

std::vector<HeardEvent> heard;

void CALLBACK onEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    heard.push_back({window, object, child});
}

std::string utf8(std::wstring_view text)
{
    return win32::utf8FromWide(text);
}

int failures = 0;

void say(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void check(bool holds, const std::string& what)
{
    if (!holds) {
        say("FAILED: " + what);
        ++failures;
    }
}

// Handles what the hook has queued, for at most `milliseconds` or until `wanted` events are in.
void pumpUntil(std::size_t wanted, DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (heard.size() < wanted && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
}

std::wstring textOf(BSTR text)
{
    std::wstring copy = text == nullptr ? std::wstring() : std::wstring(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}

std::vector<std::wstring> split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::wstring> words(std::wstring_view line)
{
    std::vector<std::wstring> found;
    for (std::wstring& part : split(line, L' ')) {
        if (!part.empty()) {
            found.push_back(std::move(part));
        }
    }
    return found;
}

std::wstring joined(const std::vector<std::wstring>& items)
{
    std::wstring list;
    for (const std::wstring& item : items) {
        list += (list.empty() ? L"" : L", ") + item;
    }
    return list;
}

// What a listener must hear of a press whose six printed lines these are: the elements as line 1
// prints them, the even and the odd ones as their values say (line 2 must print the same
// numbers), and each result line as printed, with its "=" apart from the value.
std::wstring expectedWords(const std::vector<std::wstring>& lines, std::size_t first)
{
    const std::vector<std::wstring> elements = words(lines[first]);
    check(words(lines[first + 1]) == elements,
          "line 2 of a press prints other numbers than line 1: " + utf8(lines[first + 1]));
    std::vector<std::wstring> even;
    std::vector<std::wstring> odd;
    for (const std::wstring& element : elements) {
        (std::wcstol(element.c_str(), nullptr, 10) % 2 == 0 ? even : odd).push_back(element);
    }
    std::wstring said = L"Элементы массива: " + joined(elements) + L".";
    said += even.empty() ? L" Чётных элементов нет." : L" Чётные элементы: " + joined(even) + L".";
    said +=
        odd.empty() ? L" Нечётных элементов нет." : L" Нечётные элементы: " + joined(odd) + L".";
    for (std::size_t line = first + 2; line < first + 6; ++line) {
        std::wstring result;
        for (const std::wstring& word : words(lines[line])) {
            result += (result.empty() ? L"" : L" ") + word;
        }
        const std::size_t equals = result.find(L'=');
        if (equals != std::wstring::npos && equals + 1 < result.size() &&
            result[equals + 1] != L' ') {
            result.insert(equals + 1, L" ");
        }
        said += L" " + result + L".";
    }
    return said;
}

struct Extent {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
};

Extent locationOf(IAccessible* object, long child)
{
    VARIANT which;
    VariantInit(&which);
    which.vt = VT_I4;
    which.lVal = child;
    Extent extent;
    object->accLocation(&extent.left, &extent.top, &extent.width, &extent.height, which);
    return extent;
}

std::string shown(const Extent& extent)
{
    return std::to_string(extent.width) + " x " + std::to_string(extent.height) + " at " +
           std::to_string(extent.left) + ", " + std::to_string(extent.top);
}

// The text and each of its children in the client area as the window shows it, at the zoom's
// size (the test's screen is 96 dpi), and the button as large as the zoom makes it.
void checkExtents(IAccessible* client, HWND window, HWND button,
                  const form::FormDescription& description, int zoom, long children)
{
    RECT area{};
    GetClientRect(window, &area);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    const Extent expected{area.left, area.top,
                          form::zoom::scaled(description.window.clientWidth / 15, zoom),
                          form::zoom::scaled(description.window.clientHeight / 15, zoom)};
    for (long child = CHILDID_SELF; child <= children; ++child) {
        VARIANT which;
        VariantInit(&which);
        which.vt = VT_I4;
        which.lVal = child;
        VARIANT role;
        client->get_accRole(which, &role);
        if (role.vt != VT_I4) {
            continue; // a control: its own object answers
        }
        const Extent found = locationOf(client, child);
        say("child " + std::to_string(child) + " lies " + shown(found));
        check(found.left == expected.left && found.top == expected.top &&
                  found.width == expected.width && found.height == expected.height,
              "child " + std::to_string(child) + " lies " + shown(found) + ", not " +
                  shown(expected));
    }
    IAccessible* buttonObject = nullptr;
    AccessibleObjectFromWindow(button, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&buttonObject));
    if (buttonObject == nullptr) {
        check(false, "the button has no accessible object");
        return;
    }
    const Extent found = locationOf(buttonObject, CHILDID_SELF);
    buttonObject->Release();
    const form::ButtonDescription& place = description.buttons.front();
    const Extent wanted{area.left + form::zoom::scaled(place.left / 15, zoom),
                        area.top + form::zoom::scaled(place.top / 15, zoom),
                        form::zoom::scaled(place.width / 15, zoom),
                        form::zoom::scaled(place.height / 15, zoom)};
    say("the button lies " + shown(found));
    check(found.left == wanted.left && found.top == wanted.top && found.width == wanted.width &&
              found.height == wanted.height,
          "the button lies " + shown(found) + ", not " + shown(wanted));
}

// The name of a control's own client object, as a reader reads it.
std::wstring controlName(HWND control)
{
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&object));
    if (object == nullptr) {
        return L"";
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    object->get_accName(self, &name);
    object->Release();
    return textOf(name);
}

// The window's client area's children that are controls, by the names a reader hears.
std::vector<std::pair<std::wstring, HWND>> namedControls(HWND window)
{
    std::vector<std::pair<std::wstring, HWND>> found;
    IAccessible* client = nullptr;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&client));
    if (client == nullptr) {
        return found;
    }
    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long got = 0;
    AccessibleChildren(client, 0, count, children.data(), &got);
    for (long index = 0; index < got; ++index) {
        VARIANT& child = children[static_cast<std::size_t>(index)];
        if (child.vt == VT_DISPATCH) {
            IAccessible* object = nullptr;
            child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object));
            HWND control = nullptr;
            if (object != nullptr) {
                WindowFromAccessibleObject(object, &control);
                object->Release();
            }
            if (control != nullptr) {
                found.emplace_back(controlName(control), control);
            }
        }
        VariantClear(&child);
    }
    client->Release();
    return found;
}

// A list is named by its label too: the kind of window tells them apart.
HWND controlNamed(const std::vector<std::pair<std::wstring, HWND>>& controls,
                  const std::wstring& name, const wchar_t* kind = nullptr)
{
    for (const auto& [named, control] : controls) {
        wchar_t className[64] = {};
        GetClassNameW(control, className, static_cast<int>(std::size(className)));
        if (named == name && (kind == nullptr || lstrcmpiW(className, kind) == 0)) {
            return control;
        }
    }
    check(false, "the stepping window has no control named «" + utf8(name) + "»");
    return nullptr;
}

std::vector<std::wstring> listBoxLines(HWND list)
{
    std::vector<std::wstring> lines;
    const auto count = static_cast<WPARAM>(std::max<LRESULT>(0, SendMessageW(list, LB_GETCOUNT, 0, 0)));
    for (WPARAM item = 0; item < count; ++item) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, item, 0)) + 1,
                          L'\0');
        SendMessageW(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
        lines.emplace_back(text.c_str());
    }
    return lines;
}

// A list view's rows, read from another process as oleacc's object for it reads them: the item
// and its text buffer put into the program's memory, the message sent, the text read back.
std::vector<std::vector<std::wstring>> listViewRows(HWND list, int columns)
{
    std::vector<std::vector<std::wstring>> rows;
    DWORD process = 0;
    GetWindowThreadProcessId(list, &process);
    const HANDLE program =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (program == nullptr) {
        check(false, "the program's memory cannot be opened");
        return rows;
    }
    struct Remote {
        LVITEMW item;
        wchar_t text[128];
    };
    auto* memory = static_cast<char*>(
        VirtualAllocEx(program, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE));
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count && memory != nullptr; ++row) {
        rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            Remote remote{};
            remote.item.iSubItem = column;
            remote.item.cchTextMax = static_cast<int>(std::size(remote.text));
            remote.item.pszText = reinterpret_cast<wchar_t*>(memory + offsetof(Remote, text));
            WriteProcessMemory(program, memory, &remote, sizeof remote, nullptr);
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(memory));
            ReadProcessMemory(program, memory, &remote, sizeof remote, nullptr);
            remote.text[std::size(remote.text) - 1] = L'\0';
            rows.back().emplace_back(remote.text);
        }
    }
    if (memory != nullptr) {
        VirtualFreeEx(program, memory, 0, MEM_RELEASE);
    }
    CloseHandle(program);
    return rows;
}

using testing_support::spokenFormOf;

std::wstring nameOfEvent(const HeardEvent& event)
{
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    std::wstring name;
    if (AccessibleObjectFromEvent(event.window, static_cast<DWORD>(event.object),
                                  static_cast<DWORD>(event.child), &object, &child) == S_OK &&
        object != nullptr) {
        BSTR text = nullptr;
        object->get_accName(child, &text);
        name = textOf(text);
        object->Release();
    }
    return name;
}

std::vector<std::wstring> printedLines(HWND window)
{
    IAccessible* client = nullptr;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&client));
    if (client == nullptr) {
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = nullptr;
    client->get_accValue(self, &value);
    client->Release();
    std::vector<std::wstring> lines = split(textOf(value), L'\n');
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

void pressKey(HWND focused, WPARAM key)
{
    PostMessageW(focused, WM_KEYDOWN, key, 1);
    PostMessageW(focused, WM_KEYUP, key, 1 | (1U << 30) | (1U << 31));
}

// The number a printed result line ends with, «Сумма всех элементов = 64».
std::wstring resultOf(const std::wstring& line)
{
    const std::size_t equals = line.rfind(L'=');
    const std::vector<std::wstring> after =
        words(equals == std::wstring::npos ? line : line.substr(equals + 1));
    return after.empty() ? L"" : after.front();
}

int stepRun(HWND window, HWND button, DWORD process)
{
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                        onEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    check(hook != nullptr, "SetWinEventHook failed");
    constexpr std::size_t steps = 4; // reseed, array, look, Elements(1)
    for (std::size_t step = 1; step <= steps; ++step) {
        pressKey(button, VK_F8);
        pumpUntil(step, 10000);
    }
    pumpUntil(steps + 1, 500);
    const HWND stepping = FindWindowW(nullptr, L"Ход выполнения");
    if (stepping == nullptr || !IsWindowVisible(stepping)) {
        say("FAILED: no window titled «Ход выполнения» after F8");
        return 1;
    }
    check(GetWindow(stepping, GW_OWNER) == window, "the stepping window is not the form's own");
    check(heard.size() == steps, std::to_string(heard.size()) + " live-region changes for " +
                                     std::to_string(steps) + " steps");

    const auto controls = namedControls(stepping);
    for (const auto& [name, control] : controls) {
        say("the stepping window's child «" + utf8(name) + "»");
    }
    for (const wchar_t* name : {L"Шаг", L"До конца", L"Показывать", L"Медленнее", L"Быстрее",
                                L"Переменные", L"Элементы массива", L"Алгоритм", L"История"}) {
        controlNamed(controls, name);
    }
    // The sentence is the first control, and the static's name is its text.
    const std::wstring sentence = controls.empty() ? L"" : controls.front().first;
    say("the sentence: «" + utf8(sentence) + "»");
    check(sentence.rfind(L"Элемент 1 = ⌊", 0) == 0, "the sentence is not Elements(1)'s drawing");
    std::vector<std::wstring> said;
    for (const HeardEvent& event : heard) {
        said.push_back(nameOfEvent(event));
        say("live-region change " + std::to_string(said.size()) + ": «" + utf8(said.back()) +
            "»");
        check(event.object == OBJID_CLIENT && (event.window == window || event.window == stepping),
              "a step was said from another object than a window's client area");
    }
    check(!said.empty() && said.back() == spokenFormOf(sentence),
          "the last step was said as «" + utf8(said.empty() ? L"" : said.back()) + "»");

    // What the form window printed, and what the stepping window shows of it.
    const std::vector<std::wstring> printed = printedLines(window);
    const std::vector<std::wstring> first = printed.empty() ? std::vector<std::wstring>()
                                                            : words(printed.front());
    check(first.size() == 1, "the form window shows " + std::to_string(first.size()) +
                                 " elements after Elements(1)'s step");
    const std::wstring element = first.empty() ? L"?" : first.front();
    check(sentence.ends_with(L" = " + element + L"."), "the sentence and the printed element differ");
    const auto variables = listViewRows(controlNamed(controls, L"Переменные", WC_LISTVIEWW), 2);
    for (const auto& row : variables) {
        say("variable " + utf8(row[0]) + " = " + utf8(row[1]));
    }
    const std::size_t from = sentence.find(L'⌊') + 1;
    const std::wstring r = sentence.substr(from, sentence.find(L' ', from) - from);
    const std::vector<std::vector<std::wstring>> expectedVariables = {
        {L"i", L"1"},         {L"r", r},           {L"SumAll", L"—"},    {L"SumEven", L"—"},
        {L"ProductAll", L"—"}, {L"ProductOdd", L"—"}, {L"Цвет", L"красный"}};
    check(variables == expectedVariables, "the variables are not those of Elements(1)'s step");
    const auto elements = listViewRows(controlNamed(controls, L"Элементы массива", WC_LISTVIEWW), 3);
    check(elements.size() == 15, std::to_string(elements.size()) + " elements listed");
    if (!elements.empty()) {
        check(elements[0] == std::vector<std::wstring>{L"1", element, L"← i"},
              "Elements(1) is listed as «" + utf8(elements[0][1]) + "», marked «" +
                  utf8(elements[0][2]) + "»");
    }
    const HWND algorithm = controlNamed(controls, L"Алгоритм", L"ListBox");
    const std::vector<std::wstring> lines = listBoxLines(algorithm);
    const LRESULT current = SendMessageW(algorithm, LB_GETCURSEL, 0, 0);
    check(current >= 0 && static_cast<std::size_t>(current) < lines.size() &&
              lines[static_cast<std::size_t>(current)].find(L"Elements(i) = ⌊r × 28⌋") !=
                  std::wstring::npos,
          "the current line of the exercise is not the drawing's");
    const std::vector<std::wstring> history = listBoxLines(controlNamed(controls, L"История", L"ListBox"));
    check(history.size() == steps && history.back() == sentence,
          "the history holds " + std::to_string(history.size()) + " sentences");

    // «До конца», pressed as a reader presses a button.
    heard.clear();
    SendMessageW(controlNamed(controls, L"До конца"), BM_CLICK, 0, 0);
    pumpUntil(1, 10000);
    pumpUntil(2, 500);
    check(heard.size() == 1, std::to_string(heard.size()) + " live-region changes for «До конца»");
    const std::wstring finished = heard.empty() ? L"" : nameOfEvent(heard.front());
    say("«До конца» said: «" + utf8(finished) + "»");
    const std::vector<std::wstring> block = printedLines(window);
    check(block.size() == 6, "the form window shows " + std::to_string(block.size()) +
                                 " lines after «До конца»");
    if (block.size() == 6) {
        // The whole block, as a press says it.
        const std::wstring blockWords = expectedWords(block, 0);
        check(finished == L"Выполнено до конца. " + blockWords,
              "«До конца» was said, not «Выполнено до конца. " + utf8(blockWords) + "»");
        const auto results = listViewRows(controlNamed(controls, L"Переменные", WC_LISTVIEWW), 2);
        check(results.size() == 7 && results[2][1] == resultOf(block[2]) &&
                  results[3][1] == resultOf(block[3]) && results[4][1] == resultOf(block[4]) &&
                  results[5][1] == resultOf(block[5]) && results[6][1] == L"чёрный",
              "the variables are not the printed results");
    }
    UnhookWinEvent(hook);

    SendMessageW(stepping, WM_CLOSE, 0, 0);
    check(!IsWindowVisible(stepping), "the stepping window stays after it is closed");
    check(printedLines(window).size() == 6, "closing the stepping window printed more");
    PostMessageW(window, WM_CLOSE, 0, 0);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool stepped = argc > 1 && std::strcmp(argv[1], "step") == 0;
    const int presses = argc > 1 && !stepped ? std::atoi(argv[1]) : 2;
    const int zoom = argc > 2 ? std::atoi(argv[2]) : form::zoom::normal;
    OleInitialize(nullptr);
    const form::FormDescription description = form::parseFormDescription(form::storedDescription());
    const std::wstring title = win32::wide(description.window.caption);

    HWND window = nullptr;
    for (int attempt = 0; attempt < 300 && window == nullptr; ++attempt) {
        window = FindWindowW(nullptr, title.c_str());
        if (window == nullptr || !IsWindowVisible(window)) {
            window = nullptr;
            Sleep(100);
        }
    }
    if (window == nullptr) {
        say("FAILED: no window titled «" + utf8(title) + "»");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (stepped) {
        const HWND button = FindWindowExW(window, nullptr, L"BUTTON", nullptr);
        const int status = stepRun(window, button, process);
        OleUninitialize();
        return status;
    }
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                        onEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    check(hook != nullptr, "SetWinEventHook failed");
    const HWND button = FindWindowExW(window, nullptr, L"BUTTON", nullptr);
    check(button != nullptr, "the window has no BUTTON");
    if (failures != 0) {
        return 1;
    }

    for (int press = 1; press <= presses; ++press) {
        SendMessageW(button, BM_CLICK, 0, 0);
        pumpUntil(static_cast<std::size_t>(press), 10000);
    }
    // Anything raised twice would be in by now.
    pumpUntil(static_cast<std::size_t>(presses) + 1, 500);
    UnhookWinEvent(hook);

    // The events, read back only now: each call goes to the program and back.
    std::vector<std::wstring> eventWords;
    for (const HeardEvent& event : heard) {
        IAccessible* object = nullptr;
        VARIANT child;
        VariantInit(&child);
        std::wstring name;
        const HRESULT found =
            AccessibleObjectFromEvent(event.window, static_cast<DWORD>(event.object),
                                      static_cast<DWORD>(event.child), &object, &child);
        if (found == S_OK && object != nullptr) {
            BSTR text = nullptr;
            object->get_accName(child, &text);
            name = textOf(text);
            object->Release();
        }
        check(event.window == window && event.object == OBJID_CLIENT,
              "a live-region change came from another object than the client area");
        say("live-region change " + std::to_string(eventWords.size() + 1) + " (child " +
            std::to_string(event.child) + "): «" + utf8(name) + "»");
        eventWords.push_back(name);
    }
    check(eventWords.size() == static_cast<std::size_t>(presses),
          std::to_string(eventWords.size()) + " live-region changes for " +
              std::to_string(presses) + " presses");

    // The tree, from the client area's object.
    IAccessible* client = nullptr;
    AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&client));
    if (client == nullptr) {
        say("FAILED: the client area has no accessible object");
        return 1;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VARIANT state;
    client->get_accRole(self, &role);
    client->get_accState(self, &state);
    check(role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_TEXT, "the client area is not text");
    check(state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_READONLY) != 0,
          "the client area's text is not read-only");
    BSTR valueText = nullptr;
    client->get_accValue(self, &valueText);
    const std::wstring value = textOf(valueText);
    say("the client area's value:\n" + utf8(value));

    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long got = 0;
    AccessibleChildren(client, 0, count, children.data(), &got);
    std::vector<std::wstring> pressNames;
    for (long index = 0; index < got; ++index) {
        VARIANT& child = children[static_cast<std::size_t>(index)];
        if (child.vt == VT_I4) {
            BSTR text = nullptr;
            client->get_accName(child, &text);
            VARIANT childRole;
            client->get_accRole(child, &childRole);
            check(childRole.vt == VT_I4 && childRole.lVal == ROLE_SYSTEM_STATICTEXT,
                  "press child " + std::to_string(child.lVal) + " is not static text");
            pressNames.push_back(textOf(text));
        }
        VariantClear(&child);
    }
    checkExtents(client, window, button, description, zoom, got);
    client->Release();
    say("the tree holds " + std::to_string(pressNames.size()) + " press children of " +
        std::to_string(got) + " children");

    std::vector<std::wstring> lines = split(value, L'\n');
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    check(lines.size() == static_cast<std::size_t>(presses) * 6,
          "the value holds " + std::to_string(lines.size()) + " lines for " +
              std::to_string(presses) + " presses");
    check(pressNames.size() == static_cast<std::size_t>(presses),
          "the tree holds " + std::to_string(pressNames.size()) + " presses");
    for (std::size_t press = 0; press < static_cast<std::size_t>(presses); ++press) {
        if ((press + 1) * 6 > lines.size()) {
            break;
        }
        const std::wstring expected = expectedWords(lines, press * 6);
        const std::string number = std::to_string(press + 1);
        if (press < eventWords.size()) {
            check(eventWords[press] == expected,
                  "press " + number + "'s live-region change reads «" + utf8(eventWords[press]) +
                      "», not «" + utf8(expected) + "»");
        }
        if (press < pressNames.size()) {
            check(pressNames[press] == expected, "press child " + number + " reads «" +
                                                     utf8(pressNames[press]) + "», not «" +
                                                     utf8(expected) + "»");
        }
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    OleUninitialize();
    return failures == 0 ? 0 : 1;
}
