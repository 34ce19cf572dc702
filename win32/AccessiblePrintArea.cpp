/*
 * Answers Microsoft Active Accessibility calls for one window. The window is the object itself,
 * with its printed text, if any, as the value; its children are the presses, the child windows and
 * a status text. The owner feeds it through addPress and setStatus and ends its use with
 * disconnect, after which the accessibility calls return RPC_E_DISCONNECTED when their pointers
 * are valid. Most queries open with beginCall, which clears the result and turns the child ID into
 * a Kind and an index through childOf, then switch on that Kind. IDs are worked out afresh on each
 * call, so a new press shifts those of the controls and the status.
 */
#include <win32/AccessiblePrintArea.h>

#include <win32/SystemLibraries.h>

#include <utility>

namespace win32 {
namespace {

constexpr HRESULT disconnected = RPC_E_DISCONNECTED;

// The copy belongs to whoever receives it, who frees it with SysFreeString. Empty text still gives
// a non-null BSTR, so null means that memory ran out.
BSTR stringOf(std::u16string_view text)
{
    static_assert(sizeof(OLECHAR) == sizeof(char16_t));
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()));
}

// VariantInit does not release earlier contents, so the variant must not own anything on entry.
void setNumber(VARIANT* variant, long value)
{
    VariantInit(variant);
    variant->vt = VT_I4;
    variant->lVal = value;
}

// These overloads let beginCall empty a result of any type used here. Nothing is freed, because a
// COM out parameter holds no valid value on entry.
void clear(BSTR* text)
{
    *text = nullptr;
}

void clear(VARIANT* variant)
{
    VariantInit(variant);
}

void clear(IDispatch** object)
{
    *object = nullptr;
}

void clear(long* number)
{
    *number = 0;
}

} // namespace

// The text is pointed to, not copied, so it must live until disconnect is called.
AccessiblePrintArea::AccessiblePrintArea(HWND window, const form::PrintedText& text)
    : m_window(window)
    , m_text(&text)
{
}

// Without printed text the object reports itself as a plain client area and has no value.
AccessiblePrintArea::AccessiblePrintArea(HWND window)
    : m_window(window)
    , m_text(nullptr)
{
}

// An unkept press lasts only until the next one: if that is unkept too, it takes over the entry
// and its child ID. Presses kept, unkept, unkept leave two entries, and the last two calls both
// return 2. The result is the child ID of the latest press.
long AccessiblePrintArea::addPress(std::u16string spoken, bool kept)
{
    if (!m_presses.empty() && !m_latestKept && !kept) {
        m_presses.back() = std::move(spoken);
    } else {
        m_presses.push_back(std::move(spoken));
    }
    m_latestKept = kept;
    return static_cast<long>(m_presses.size());
}

// The status child is numbered last, so while there is one, the count returned is also its ID.
long AccessiblePrintArea::setStatus(std::u16string said)
{
    m_status = std::move(said);
    return childCount();
}

// Clients may hold references after the window is gone. Clearing m_window makes beginCall turn
// them away before the window or the text is touched.
void AccessiblePrintArea::disconnect()
{
    m_window = nullptr;
    m_text = nullptr;
    m_presses.clear();
    m_status.clear();
}

template <typename Result>
HRESULT AccessiblePrintArea::beginCall(Result* result) const
{
    // The pointer is checked first and the result cleared next, so a caller gets an empty result
    // even when the object is disconnected.
    if (result == nullptr) {
        return E_POINTER;
    }
    clear(result);
    return m_window == nullptr ? disconnected : S_OK;
}

// Adds the child lookup: on S_OK, found names an existing child or the object itself, and an
// unknown ID gives E_INVALIDARG.
template <typename Result>
HRESULT AccessiblePrintArea::beginCall(Result* result, const VARIANT& child, Child& found) const
{
    if (const HRESULT ready = beginCall(result); ready != S_OK) {
        return ready;
    }
    found = childOf(child);
    return found.kind == Kind::None ? E_INVALIDARG : S_OK;
}

// Lists the direct child windows in their Z order, hidden ones included. The list is read anew on
// each call, so an index holds only while the windows and their order stay the same.
std::vector<HWND> AccessiblePrintArea::controls() const
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(m_window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        found.push_back(child);
    }
    return found;
}

long AccessiblePrintArea::childCount() const
{
    return static_cast<long>(m_presses.size() + controls().size() + (hasStatus() ? 1 : 0));
}

// Children 1 to n are the presses, in the order pressed; the window's controls follow, then the
// status child.
AccessiblePrintArea::Child AccessiblePrintArea::childOf(const VARIANT& child) const
{
    // Only integer IDs are understood; a VARIANT of another type counts as no child.
    if (child.vt != VT_I4) {
        return {};
    }
    if (child.lVal == CHILDID_SELF) {
        return {Kind::Self, 0};
    }
    if (child.lVal < 0) {
        return {};
    }
    // With 2 presses, 3 controls and a status, IDs 1 and 2 are presses, 3 to 5 controls and 6 the
    // status. ID 4 gives index 3, which is past the presses, and 3 - 2 = 1 is the second control.
    const auto index = static_cast<std::size_t>(child.lVal - 1);
    if (index < m_presses.size()) {
        return {Kind::Press, index};
    }
    const std::size_t controlCount = controls().size();
    // The subtraction cannot wrap, since an index below the number of presses has already
    // returned.
    if (index - m_presses.size() < controlCount) {
        return {Kind::Control, index - m_presses.size()};
    }
    if (hasStatus() && index == m_presses.size() + controlCount) {
        return {Kind::Status, 0};
    }
    return {};
}

// No type information is offered and Invoke is not implemented, so clients must call the
// IAccessible methods directly rather than by name.
HRESULT AccessiblePrintArea::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT AccessiblePrintArea::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info != nullptr) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT AccessiblePrintArea::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT AccessiblePrintArea::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                    UINT*)
{
    return E_NOTIMPL;
}

HRESULT AccessiblePrintArea::get_accParent(IDispatch** parent)
{
    if (const HRESULT opened = beginCall(parent); opened != S_OK) {
        return opened;
    }
    // The object stands for the client area, whose parent is the system's object for the whole
    // window, title bar and frame included.
    return systemLibraries::accessibleObjectFromWindow(m_window, static_cast<DWORD>(OBJID_WINDOW),
                                                       __uuidof(IDispatch),
                                                       reinterpret_cast<void**>(parent));
}

HRESULT AccessiblePrintArea::get_accChildCount(long* count)
{
    if (const HRESULT opened = beginCall(count); opened != S_OK) {
        return opened;
    }
    *count = childCount();
    return S_OK;
}

HRESULT AccessiblePrintArea::get_accChild(VARIANT child, IDispatch** object)
{
    Child found;
    if (const HRESULT opened = beginCall(object, child, found); opened != S_OK) {
        return opened;
    }
    switch (found.kind) {
    case Kind::Self:
    case Kind::Press:
    case Kind::Status:
        // A simple element: the parent answers for it.
        return S_FALSE;
    case Kind::Control:
        // A control is a window with an accessible object of its own, so that is handed out, and
        // the other queries here refuse control IDs.
        return systemLibraries::accessibleObjectFromWindow(
            controls()[found.index], static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
            reinterpret_cast<void**>(object));
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

HRESULT AccessiblePrintArea::get_accName(VARIANT child, BSTR* name)
{
    Child found;
    if (const HRESULT opened = beginCall(name, child, found); opened != S_OK) {
        return opened;
    }
    switch (found.kind) {
    case Kind::Self: {
        // Named as the system names a client area: by its window's caption.
        const int length = GetWindowTextLengthW(m_window);
        *name = SysAllocStringLen(nullptr, static_cast<UINT>(length));
        if (*name == nullptr) {
            return E_OUTOFMEMORY;
        }
        GetWindowTextW(m_window, *name, length + 1);
        return S_OK;
    }
    case Kind::Press:
        *name = stringOf(m_presses[found.index]);
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    case Kind::Status:
        *name = stringOf(m_status);
        return *name == nullptr ? E_OUTOFMEMORY : S_OK;
    case Kind::Control:
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

// The whole kept text is the object's value; a press has its words as its name and so has no
// value.
HRESULT AccessiblePrintArea::get_accValue(VARIANT child, BSTR* value)
{
    Child found;
    if (const HRESULT opened = beginCall(value, child, found); opened != S_OK) {
        return opened;
    }
    switch (found.kind) {
    case Kind::Self:
        if (m_text == nullptr) {
            return S_FALSE;
        }
        *value = stringOf(m_text->keptText());
        return *value == nullptr ? E_OUTOFMEMORY : S_OK;
    case Kind::Press:
    case Kind::Status:
        return S_FALSE;
    case Kind::Control:
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

// Nothing here has a description, help text, shortcut or default action, so a valid child, a
// control included, gets S_FALSE with a null string. The other three queries pass through this
// method.
HRESULT AccessiblePrintArea::get_accDescription(VARIANT child, BSTR* description)
{
    Child found;
    const HRESULT opened = beginCall(description, child, found);
    return opened == S_OK ? S_FALSE : opened;
}

HRESULT AccessiblePrintArea::get_accRole(VARIANT child, VARIANT* role)
{
    Child found;
    if (const HRESULT opened = beginCall(role, child, found); opened != S_OK) {
        return opened;
    }
    switch (found.kind) {
    case Kind::Self:
        // With printed text the object is read as a text field, and the state below marks it
        // read-only; without, it is an ordinary client area.
        setNumber(role, m_text != nullptr ? ROLE_SYSTEM_TEXT : ROLE_SYSTEM_CLIENT);
        return S_OK;
    case Kind::Press:
    case Kind::Status:
        setNumber(role, ROLE_SYSTEM_STATICTEXT);
        return S_OK;
    case Kind::Control:
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

HRESULT AccessiblePrintArea::get_accState(VARIANT child, VARIANT* state)
{
    Child found;
    if (const HRESULT opened = beginCall(state, child, found); opened != S_OK) {
        return opened;
    }
    switch (found.kind) {
    case Kind::Self:
        setNumber(state, m_text != nullptr ? STATE_SYSTEM_READONLY : 0);
        return S_OK;
    case Kind::Press:
    case Kind::Status:
        setNumber(state, STATE_SYSTEM_READONLY);
        return S_OK;
    case Kind::Control:
    case Kind::None:
        break;
    }
    return E_INVALIDARG;
}

HRESULT AccessiblePrintArea::get_accHelp(VARIANT child, BSTR* help)
{
    return get_accDescription(child, help);
}

// Takes no child lookup, so either pointer may be null here and a child ID of any kind is
// accepted.
HRESULT AccessiblePrintArea::get_accHelpTopic(BSTR* file, VARIANT, long* topic)
{
    if (file != nullptr) {
        *file = nullptr;
    }
    if (topic != nullptr) {
        *topic = 0;
    }
    return m_window == nullptr ? disconnected : S_FALSE;
}

HRESULT AccessiblePrintArea::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    return get_accDescription(child, shortcut);
}

HRESULT AccessiblePrintArea::get_accFocus(VARIANT* focused)
{
    // The focus is always on a control, never on the text.
    const HRESULT opened = beginCall(focused);
    return opened == S_OK ? S_FALSE : opened;
}

HRESULT AccessiblePrintArea::get_accSelection(VARIANT* selected)
{
    const HRESULT opened = beginCall(selected);
    return opened == S_OK ? S_FALSE : opened;
}

HRESULT AccessiblePrintArea::get_accDefaultAction(VARIANT child, BSTR* action)
{
    return get_accDescription(child, action);
}

HRESULT AccessiblePrintArea::accSelect(long, VARIANT)
{
    return m_window == nullptr ? disconnected : DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessiblePrintArea::accLocation(long* left, long* top, long* width, long* height,
                                         VARIANT child)
{
    // These three are checked here because they are written before beginCall, which checks and
    // clears left itself.
    if (top == nullptr || width == nullptr || height == nullptr) {
        return E_POINTER;
    }
    *top = *width = *height = 0;
    Child found;
    if (const HRESULT opened = beginCall(left, child, found); opened != S_OK) {
        return opened;
    }
    // A control's place is asked of its own object, the one get_accChild returns.
    if (found.kind == Kind::Control) {
        return E_INVALIDARG;
    }
    // The text, each press's lines in it and what the window says of itself lie in the client
    // area, which grows with the zoom as everything in it does.
    RECT client{};
    GetClientRect(m_window, &client);
    // A null target window means the screen. The rectangle is converted as two points, its top
    // left and bottom right corners.
    MapWindowPoints(m_window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    *left = client.left;
    *top = client.top;
    *width = client.right - client.left;
    *height = client.bottom - client.top;
    return S_OK;
}

// Moves by child ID: first and last child from the object itself, next and previous from a child,
// with down and up meaning the same. Other directions leave the target at 0.
HRESULT AccessiblePrintArea::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    Child from;
    if (const HRESULT opened = beginCall(end, start, from); opened != S_OK) {
        return opened;
    }
    const long count = childCount();
    long target = 0;
    if (from.kind == Kind::Self) {
        if (direction == NAVDIR_FIRSTCHILD) {
            target = 1;
        } else if (direction == NAVDIR_LASTCHILD) {
            target = count;
        }
    } else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) {
        target = start.lVal + 1;
    } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) {
        target = start.lVal - 1;
    }
    // Going back from child 1 gives 0 and going on from the last gives count + 1, and both end
    // here with an empty result.
    if (target < 1 || target > count) {
        return S_FALSE;
    }
    VARIANT child;
    setNumber(&child, target);
    // A control is returned as its own object, whose reference passes to the caller. If that
    // object cannot be had, the child ID is returned instead.
    if (childOf(child).kind == Kind::Control) {
        IDispatch* object = nullptr;
        if (get_accChild(child, &object) == S_OK) {
            end->vt = VT_DISPATCH;
            end->pdispVal = object;
            return S_OK;
        }
    }
    *end = child;
    return S_OK;
}

HRESULT AccessiblePrintArea::accHitTest(long x, long y, VARIANT* child)
{
    if (const HRESULT opened = beginCall(child); opened != S_OK) {
        return opened;
    }
    // The point comes in screen coordinates, while the client rectangle and the child lookup work
    // in client ones.
    POINT point{x, y};
    ScreenToClient(m_window, &point);
    RECT client{};
    GetClientRect(m_window, &client);
    if (!PtInRect(&client, point)) {
        return S_FALSE;
    }
    // Returns the window itself when no visible child lies under the point.
    const HWND under = ChildWindowFromPointEx(m_window, point, CWP_SKIPINVISIBLE);
    if (under != nullptr && under != m_window) {
        IDispatch* object = nullptr;
        if (systemLibraries::accessibleObjectFromWindow(
                under, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                reinterpret_cast<void**>(&object)) == S_OK) {
            child->vt = VT_DISPATCH;
            child->pdispVal = object;
            return S_OK;
        }
    }
    // Over the text, or when a control's object cannot be had, the answer is the object itself;
    // single presses and the status are not told apart by position.
    setNumber(child, CHILDID_SELF);
    return S_OK;
}

// No element has a default action, so there is none to carry out.
HRESULT AccessiblePrintArea::accDoDefaultAction(VARIANT)
{
    return m_window == nullptr ? disconnected : DISP_E_MEMBERNOTFOUND;
}

// Names and values come from the window and its text, so clients cannot set them.
HRESULT AccessiblePrintArea::put_accName(VARIANT, BSTR)
{
    return m_window == nullptr ? disconnected : E_NOTIMPL;
}

HRESULT AccessiblePrintArea::put_accValue(VARIANT, BSTR)
{
    return m_window == nullptr ? disconnected : E_NOTIMPL;
}

} // namespace win32
