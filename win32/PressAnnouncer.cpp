/*
 * Passes a short text to screen readers by two routes. Non-empty words first raise an MSAA
 * live-region event; then, unless NVDA is running, a UI Automation notification follows if the
 * system offers the calls for it. Those calls are looked up once, on first need, and the library
 * stays loaded with the announcer because the stored pointers lead into it. A small COM object
 * stands as the source of each notification and hands UI Automation the words and the host window.
 */
#include <win32/PressAnnouncer.h>

#include <win32/ComObject.h>
#include <win32/OwnedHandles.h>

#include <oleacc.h>
#include <uiautomationcore.h>

namespace win32 {
namespace {

constexpr PROPERTYID namePropertyId = 30005;
constexpr PROPERTYID controlTypePropertyId = 30003;
constexpr long textControlTypeId = 50020;

// The cast relies on wchar_t being 16 bits wide on Windows, as char16_t is. The caller owns the
// result, which is null when memory runs out.
BSTR stringOf(std::u16string_view text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()));
}

// The element a notification comes from: text named with the press's words, hosted by the
// window, so that a reader knows which application it came from. It exists only to carry one
// notification; UI Automation holds it as long as it needs to.
class NotificationSource final : public ComObject<IRawElementProviderSimple> {
public:
    using HostProviderFromWindow = PressAnnouncer::UiAutomation::HostProviderFromWindow;

    // Takes ownership of `words`, which must be a BSTR and must not be freed by the caller
    // afterwards.
    NotificationSource(HWND window, HostProviderFromWindow hostProvider, BSTR words)
        : m_window(window)
        , m_hostProvider(hostProvider)
        , m_words(words)
    {
    }
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        if (options == nullptr) {
            return E_POINTER;
        }
        // Called on the window's thread, through COM, as the MSAA object is.
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                                ProviderOptions_UseComThreading);
        return S_OK;
    }
    // A null pattern with S_OK is the way to say that the element supports no such pattern.
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override
    {
        if (pattern == nullptr) {
            return E_POINTER;
        }
        *pattern = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        if (value == nullptr) {
            return E_POINTER;
        }
        // A property not handled below stays VT_EMPTY, which tells UI Automation that this element
        // has no value of its own for it.
        VariantInit(value);
        if (property == namePropertyId) {
            value->vt = VT_BSTR;
            // A fresh copy, because the caller clears the VARIANT and frees the string with it,
            // while m_words must last as long as this object.
            value->bstrVal = SysAllocStringLen(m_words, SysStringLen(m_words));
        } else if (property == controlTypePropertyId) {
            value->vt = VT_I4;
            value->lVal = textControlTypeId;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        if (host == nullptr) {
            return E_POINTER;
        }
        *host = nullptr;
        // The window may be gone by the time UI Automation asks; the element then reports no host
        // instead of an error.
        if (!IsWindow(m_window)) {
            return S_OK;
        }
        return m_hostProvider(m_window, reinterpret_cast<void**>(host));
    }

private:
    // Private, so the object cannot live on the stack or be deleted from outside the class.
    ~NotificationSource() override { SysFreeString(m_words); }

    HWND m_window;
    HostProviderFromWindow m_hostProvider;
    BSTR m_words;
};

} // namespace

PressAnnouncer::PressAnnouncer(HWND window)
    : m_window(window)
{
}

// Marking the lookup as done keeps the system's calls from replacing the ones given; if either is
// null, no notification is raised.
PressAnnouncer::PressAnnouncer(HWND window, UiAutomation uiAutomation)
    : m_window(window)
    , m_lookedUp(true)
    , m_uiAutomation(uiAutomation)
{
}

PressAnnouncer::~PressAnnouncer() = default;

void PressAnnouncer::lookUpUiAutomation()
{
    // Set before the attempt, so a failed lookup is not repeated at every press.
    m_lookedUp = true;
    // Loaded from the system folder only, and never imported: the program must start on a
    // Windows without it, and its absence only means no notification.
    m_library.reset(LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!m_library) {
        return;
    }
    const auto raise = GetProcAddress(m_library.get(), "UiaRaiseNotificationEvent");
    const auto host = GetProcAddress(m_library.get(), "UiaHostProviderFromHwnd");
    // Both calls are stored or neither, since a notification needs the two together.
    if (raise == nullptr || host == nullptr) {
        return;
    }
    m_uiAutomation.raiseNotification =
        reinterpret_cast<UiAutomation::RaiseNotification>(reinterpret_cast<void*>(raise));
    m_uiAutomation.hostProvider =
        reinterpret_cast<UiAutomation::HostProviderFromWindow>(reinterpret_cast<void*>(host));
}

bool PressAnnouncer::nvdaRunning()
{
    return FindWindowW(L"wxWindowClassNR", L"NVDA") != nullptr;
}

void PressAnnouncer::announce(long child, std::u16string_view words, Kind kind)
{
    if (words.empty()) {
        return;
    }
    // Raised before the NVDA check, because this is the route NVDA hears. The child should already
    // bear the new words as its name, since readers ask for the name in response.
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_window, OBJID_CLIENT, child);
    // Asked anew each time, so NVDA being started or closed between two presses is taken into
    // account.
    if (nvdaRunning()) {
        return;
    }
    if (!m_lookedUp) {
        lookUpUiAutomation();
    }
    if (canNotify()) {
        notify(words, kind);
    }
}

// Call only when canNotify is true: both function pointers are used without a further check.
void PressAnnouncer::notify(std::u16string_view words, Kind kind)
{
    // Zooms and steps carry activity names of their own, which keeps them distinct from presses.
    // With three quick zooms the reader need speak only the last, while three presses are all to
    // be spoken.
    const wchar_t* activityName = L"array-elements.press";
    int processing = notificationProcessingAll;
    switch (kind) {
    case Kind::Press:
        break;
    case Kind::Zoom:
        activityName = L"array-elements.zoom";
        processing = notificationProcessingMostRecent;
        break;
    case Kind::Step:
        activityName = L"array-elements.step";
        processing = notificationProcessingMostRecent;
        break;
    }
    const OwnedString said(stringOf(words));
    const OwnedString activity(SysAllocString(activityName));
    // A second copy of the words, because the source keeps and frees its own while `said` is freed
    // here. It stays owned here until the source is built, so it is not leaked if `new` throws.
    OwnedString sourceWords(stringOf(words));
    // A null string means memory ran out; the notification is dropped, though the live-region
    // event has already gone out.
    if (!said || !activity || !sourceWords) {
        return;
    }
    // The source owns its words from here.
    const ComReference<IRawElementProviderSimple> source(
        new NotificationSource(m_window, m_uiAutomation.hostProvider, sourceWords.get()));
    (void)sourceWords.release();
    // The result is not examined, so a failed notification does not disturb the press. The
    // reference held here is released on return, and UI Automation keeps its own if it still needs
    // the source.
    m_uiAutomation.raiseNotification(source.get(), notificationActionCompleted, processing,
                                     said.get(), activity.get());
}

} // namespace win32
