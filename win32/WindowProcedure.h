#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace win32 {

// The window procedure of a window that an object of class Owner owns, for RegisterClassExW. It
// finds the object in the window's user data, which it sets as the window is made from
// CreateWindowExW's last argument, and hands each message to Owner::handleMessage. Whatever that
// throws is kept in Owner::m_escaped for the owner to raise once the window system's frames are
// off the stack, since no exception may cross them. An Owner makes it its friend.
template <typename Owner>
LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    try {
        return self->handleMessage(window, message, wParam, lParam);
    } catch (...) {
        self->m_escaped = std::current_exception();
        return 0;
    }
}

// A window made by its owner, destroyed with the owner unless the window system has destroyed it
// first. It is cut off from its owner before it goes, so that no message reaches an owner that
// is no longer there: this way, a constructor that throws after the window is made leaves nothing.
struct OwnedWindowDestroyer {
    void operator()(HWND window) const
    {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, OwnedWindowDestroyer>;

// The keyboard's focus in a window, kept while the window is away and given back on its return,
// as a dialog box keeps it: on the child it was last seen on that `keeps` accepts, at first on
// the one it is told to keep on.
class KeptFocus {
public:
    void keepOn(HWND child) { m_target = child; }

    // WM_ACTIVATE and WM_SETFOCUS: the result where this has done with the message, none where
    // the window's procedure goes on with it.
    template <typename Keeps>
    std::optional<LRESULT> handle(UINT message, WPARAM wParam, Keeps keeps)
    {
        switch (message) {
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (const HWND focused = GetFocus(); focused != nullptr && keeps(focused)) {
                    m_target = focused;
                }
            } else if (m_target != nullptr) {
                SetFocus(m_target);
                return 0;
            }
            return std::nullopt;
        case WM_SETFOCUS:
            if (m_target != nullptr) {
                SetFocus(m_target);
            }
            return 0;
        default:
            return std::nullopt;
        }
    }

private:
    HWND m_target = nullptr;
};

// Registers the window class `name` of this module once, with `procedure`, the program's icon and
// the arrow cursor, its client area cleared with `background` (none: the window paints all of it).
void registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HBRUSH background = nullptr);

// The work area (the screen less the taskbar) of the monitor `window` is on, or nearest to.
[[nodiscard]] RECT workAreaOf(HWND window);

} // namespace win32
