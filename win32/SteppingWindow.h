#pragma once

#include <win32/AccessiblePrintArea.h>
#include <win32/GdiFonts.h>
#include <win32/PressAnnouncer.h>
#include <win32/WindowProcedure.h>

#include <form/SteppingControl.h>
#include <form/ZoomControl.h>

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// What the stepping window's buttons, its close box and its timer ask for. The form window
// carries each out on its print surface, through form::SteppingControl, and then shows the
// window the outcome; this window runs nothing itself.
enum class SteppingCommand {
    Step,         // «Шаг»
    Finish,       // «До конца»
    StartShowing, // «Показывать» pressed in
    StopShowing,  // «Показывать» let out
    ShowNext,     // the timer, while showing
    Slower,       // «Медленнее»
    Faster,       // «Быстрее»
    Close,        // the window closed, already hidden: the run is to be finished
};

// «Ход выполнения»: a top-level window owned by the form window, so that it stays above it and
// goes with it, showing a stepped run as form::SteppingView words it, in the system's own
// controls: the last step's sentence in a static, the variables and the fifteen elements in
// report-mode list views (the current element selected and marked in a column of its own), the
// exercise's lines in a list box with the current one selected, the history of sentences in a
// list box that scrolls back, the buttons, and the pace in a static. Screen readers read the
// controls through the system's own objects for them; the client area's object (an
// AccessiblePrintArea that prints nothing) adds a status child for what the window says.
//
// It is made at the first step, beside its owner without moving it, opens at the zoom it is given
// (the owner's), zooms by itself with Ctrl and Plus, Minus or 0 (or the wheel) as the form window
// does, and follows a change of its monitor's DPI. Its fonts are the layer's (GdiFonts). Closing
// it hides it, for the next step to show again where it was left. The timer that steps while
// «Показывать» is in is its own. Which keys step or finish is the form window's business: it
// sees every message first.
class SteppingWindow {
public:
    // The controls, by their ids in the window, for whoever reads them back.
    enum class Control : int {
        Sentence = 101,
        VariablesLabel,
        Variables,
        ElementsLabel,
        Elements,
        AlgorithmLabel,
        Algorithm,
        HistoryLabel,
        History,
        Step,
        Finish,
        Show,
        Slower,
        Faster,
        Pace,
    };
    static constexpr UINT_PTR showingTimer = 1;

    using Commands = std::function<void(SteppingCommand)>;

    // Made hidden. `uiAutomation`, when given, stands in for the system's notification calls.
    // Raises std::runtime_error when the system makes no window, a RuntimeError when it makes no
    // font.
    SteppingWindow(HINSTANCE instance, HWND owner, int wantedZoom, Commands commands,
                   const PressAnnouncer::UiAutomation* uiAutomation = nullptr);
    ~SteppingWindow();
    SteppingWindow(const SteppingWindow&) = delete;
    SteppingWindow& operator=(const SteppingWindow&) = delete;

    // Shows it without taking the focus from the window the step was asked in: the first time
    // beside its owner, later where it was left.
    void show();
    [[nodiscard]] bool visible() const;
    // Puts the view into the controls, the pace into its static, and keeps the timer going at the
    // pace while the run is shown.
    void update(const form::SteppingControl& stepping);
    // Says `words` to screen readers from this window: its status child, once painted.
    void announce(const std::u16string& words, PressAnnouncer::Kind kind);

    // Handles one of its own messages as the event loop would have it: a zoom key, the dialog
    // keys (Tab, Space on a button). False when the message is not its own or not one of those.
    bool preTranslate(MSG& message);
    // What its window procedure met, to be dealt with as the form window deals with its own.
    [[nodiscard]] std::exception_ptr takeEscaped() { return std::exchange(m_escaped, nullptr); }

    [[nodiscard]] HWND handle() const { return m_window; }
    [[nodiscard]] HWND control(Control which) const;
    // The window or one of its controls.
    [[nodiscard]] bool owns(HWND window) const;
    [[nodiscard]] int zoom() const { return m_zoom; }

private:
    // A list view's rows as last put in, so that only what changed is set again.
    using Rows = std::vector<std::vector<std::u16string>>;

    template <typename Owner>
    friend LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void createControls(HINSTANCE instance);
    HWND addControl(HINSTANCE instance, const wchar_t* className, const std::u16string& text,
                    DWORD style, Control id);
    void addColumns(HWND listView, const std::vector<std::u16string>& captions);
    void layOut();
    void placeControls();
    [[nodiscard]] SIZE clientSize(UINT dotsPerInch) const;
    [[nodiscard]] UINT zoomedDpi(int percent) const;
    [[nodiscard]] bool fits(int percent) const;
    [[nodiscard]] form::ZoomControl::Fits fitsAtZoom() const;
    void placeBesideOwner();
    void takeZoom(const form::ZoomOutcome& outcome);
    void applyZoom(int percent);

    void setRows(HWND listView, Rows& shown, const Rows& rows);
    void showHistory(const std::vector<std::u16string>& history);
    void setListWidth(HWND listBox, int& widest, const std::u16string& text);
    void keepShowing(bool showing, int paceMilliseconds);

    HWND m_owner;
    Commands m_commands;
    GdiFonts m_fonts;
    form::ZoomControl m_zoomControl;
    UINT m_monitorDpi = 0;
    int m_zoom = form::zoom::normal;
    HWND m_window = nullptr; // while it is there
    KeptFocus m_focus;
    bool m_placed = false;
    Rows m_variablesShown;
    Rows m_elementsShown;
    std::size_t m_historyShown = 0;
    int m_widestAlgorithmLine = 0;
    int m_widestHistoryLine = 0;
    std::optional<int> m_timerPace; // the timer's interval while it runs
    std::exception_ptr m_escaped;
    // Last, so that the window goes first, then what reaches it.
    OwnedAccessible m_accessible;
    std::unique_ptr<PressAnnouncer> m_announcer;
    OwnedWindow m_ownedWindow;
};

} // namespace win32
