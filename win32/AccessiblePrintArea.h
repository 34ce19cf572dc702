#pragma once

#include <win32/ComObject.h>

#include <form/PrintedText.h>

#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

namespace win32 {

// The client area as a screen reader finds it through MSAA: one read-only text object whose
// value is everything printed, line by line as on screen, with one child for each press, named
// with what that press says to a listener, then the window's own controls (the button stays
// the system's BUTTON object, reached as a child window), and last, once the window has said
// something of itself (its zoom), a status child named with that. A reader's review cursor walks
// the value; a live-region change names a press's child or the status child.
//
// It is the client area's object rather than a child window's, because the printed text is
// drawn in the client area itself, and so the object's place on screen is the text's own.
//
// The stepping window's client area is one too, with nothing printed in it: there it is a
// client, its controls and its status child alone (see the constructor without text), the status
// child named with what the window said last, so that a reader hears a step from the window it
// is in.
//
// Its reference count is COM's; the window holds one reference and, once it is gone, cuts the
// object off, so that a reader still holding it gets "disconnected" instead of a dangling
// window's text. Presses below the lowest line ever kept are not kept either: only the latest
// of them stays, as the last press child, so the children stay as bounded as the kept text.
class AccessiblePrintArea final : public ComObject<IAccessible, IDispatch> {
public:
    AccessiblePrintArea(HWND window, const form::PrintedText& text);
    // A client area that prints nothing: its controls and, once said, its status.
    explicit AccessiblePrintArea(HWND window);

    // Adds a press's child, or replaces the latest one when neither it nor this press printed
    // anything that is kept; returns the child's id.
    long addPress(std::u16string spoken, bool kept);
    // Names the status child, made at the first call, and returns its id: the last child's,
    // after the presses and the controls, so that a press's id never changes.
    long setStatus(std::u16string said);
    [[nodiscard]] const std::u16string& status() const { return m_status; }
    // The window is gone: every call from now on fails as disconnected.
    void disconnect();

    // IDispatch: no type information; readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~AccessiblePrintArea() override = default;

    enum class Kind { Self, Press, Control, Status, None };
    struct Child {
        Kind kind = Kind::None;
        std::size_t index = 0; // of the press, or of the child window
    };
    [[nodiscard]] Child childOf(const VARIANT& child) const;
    [[nodiscard]] std::vector<HWND> controls() const;
    [[nodiscard]] long childCount() const;
    [[nodiscard]] bool hasStatus() const { return !m_status.empty(); }
    // How every call begins: `result` cleared, the window still there; S_OK when the call can go
    // on, and then, with a child, which child it is.
    template <typename Result>
    [[nodiscard]] HRESULT beginCall(Result* result) const;
    template <typename Result>
    [[nodiscard]] HRESULT beginCall(Result* result, const VARIANT& child, Child& found) const;

    HWND m_window;
    const form::PrintedText* m_text; // none where nothing is printed
    std::vector<std::u16string> m_presses;
    bool m_latestKept = true;
    std::u16string m_status;
};

// The window's one reference, the object cut off from the window before it goes, whichever way.
struct AccessibleRelease {
    void operator()(AccessiblePrintArea* accessible) const
    {
        accessible->disconnect();
        accessible->Release();
    }
};
using OwnedAccessible = std::unique_ptr<AccessiblePrintArea, AccessibleRelease>;

} // namespace win32
