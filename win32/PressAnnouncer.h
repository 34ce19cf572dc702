#pragma once

#include <win32/OwnedHandles.h>

#include <windows.h>
#include <wtypes.h>

#include <string_view>

namespace win32 {

// Tells the screen readers what a press printed, once, in words, without moving the focus off
// the button; and the window's zoom the same way. Two routes reach the readers, and each reader
// should hear a press only once:
//
// - an MSAA live-region change (EVENT_OBJECT_LIVEREGIONCHANGED) for the client area's press
//   child, whose name is the press's words. NVDA speaks a live-region change by the object's
//   name, for an MSAA object as for any other.
// - a UI Automation notification with the same words, where the system has one (Windows 10
//   1709 and later; resolved at run time, since older systems lack it). Narrator listens to
//   UI Automation only and, the client area being no UI Automation live region, would say
//   nothing of the MSAA event; JAWS speaks UI Automation notifications too.
//
// NVDA also speaks a UI Automation notification raised by the application it is in, whatever
// the element, so with NVDA running both routes would be heard: the notification is left out
// while NVDA's own window is there (the one its controller client and installer look for).
class PressAnnouncer {
public:
    // UI Automation's two calls that a notification takes, as uiautomationcore.dll exports them
    // (UiaRaiseNotificationEvent and UiaHostProviderFromHwnd); none where it has no such call.
    struct UiAutomation {
        using RaiseNotification = HRESULT(WINAPI*)(void* provider, int kind, int processing,
                                                   BSTR words, BSTR activity);
        using HostProviderFromWindow = HRESULT(WINAPI*)(HWND window, void** provider);

        RaiseNotification raiseNotification = nullptr;
        HostProviderFromWindow hostProvider = nullptr;
    };
    // The notification's kind and processing, as UI Automation numbers them: an action the
    // pupil took has completed, and every press is said in turn, none dropped for a later one.
    static constexpr int notificationActionCompleted = 2;
    static constexpr int notificationProcessingAll = 2;
    // A zoom key pressed again before the reader is done needs only the zoom it came to said.
    static constexpr int notificationProcessingMostRecent = 3;

    // What is said: a press's words, every one in turn; the window's new zoom, the latest; or a
    // step's sentence (or the new pace), the latest: F8 held down steps faster than anyone
    // speaks, and the step the run has come to is the one worth hearing.
    enum class Kind { Press, Zoom, Step };

    // With the system's UI Automation, if it has notifications: looked up at the first press
    // that needs it, so that a start-up never pays for loading it.
    explicit PressAnnouncer(HWND window);
    // With these calls in place of the system's.
    PressAnnouncer(HWND window, UiAutomation uiAutomation);
    ~PressAnnouncer();
    PressAnnouncer(const PressAnnouncer&) = delete;
    PressAnnouncer& operator=(const PressAnnouncer&) = delete;

    // `child` is the client area's child whose name is `words`.
    void announce(long child, std::u16string_view words, Kind kind = Kind::Press);

    // Whether UI Automation notifications can be raised, as far as looked up yet.
    [[nodiscard]] bool canNotify() const
    {
        return m_uiAutomation.raiseNotification != nullptr &&
               m_uiAutomation.hostProvider != nullptr;
    }
    // NVDA hears the live-region change, and would hear a notification as well.
    [[nodiscard]] static bool nvdaRunning();

private:
    void lookUpUiAutomation();
    void notify(std::u16string_view words, Kind kind);

    HWND m_window;
    bool m_lookedUp = false;
    OwnedLibrary m_library;
    UiAutomation m_uiAutomation;
};

} // namespace win32
