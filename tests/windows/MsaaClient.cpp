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

#include <form/FormDescription.h>
#include <form/StoredDescription.h>
#include <form/Zoom.h>
#include <win32/WideText.h>

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::atoi(argv[1]) : 2;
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
