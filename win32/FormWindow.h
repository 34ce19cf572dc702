#pragma once

#include <win32/AccessiblePrintArea.h>
#include <win32/GdiFonts.h>
#include <win32/OwnedHandles.h>
#include <win32/PressAnnouncer.h>
#include <win32/PrintArea.h>
#include <win32/SteppingWindow.h>
#include <win32/WindowProcedure.h>

#include <form/ClickHandlers.h>
#include <form/FormDescription.h>
#include <form/PressControl.h>
#include <form/SteppingControl.h>
#include <form/Zoom.h>
#include <form/ZoomControl.h>

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

class RememberedZoom;

// How large a window opens, and where a zoom chosen with the keys is kept (nowhere without one).
struct WindowZoom {
    int wanted = form::zoom::normal;
    const RememberedZoom* remembered = nullptr;
};

// A top-level window built from its stored description, on the Win32 API: its client area is a
// print surface, and each button's click runs the procedure the description binds it to, to the
// end, on the UI thread (see form/PressControl). A run-time error that escapes a procedure, or
// that the window meets as it draws or lays itself out, is reported in a message box over what
// was printed so far; once the box is closed the window is destroyed and the event loop ends
// with the run-time error's exit status. Any other exception leaves the event loop, to be
// reported where the program started.
//
// It lays itself out in twips at the DPI of its monitor and follows a change of monitor. Printed
// text is drawn only from what the print surface keeps, whenever the window system asks for the
// client area to be painted. It has no menu, no timer and no thread of its own.
//
// It zooms in the steps of form/Zoom: Ctrl with Plus, Minus or 0 (the main keys or the keypad's),
// or Ctrl with the mouse wheel, decided by form/ZoomControl. A zoom is a DPI of its own, the
// monitor's times the step, so that everything laid out in twips and everything printed grows with
// it, drawn from the face at the new size; only the frame stays the monitor's. The window grows or
// shrinks from its top left corner, and a step whose window would not fit the monitor's work area
// is not taken. Each zoom, or why none was taken, is said to a screen reader.
//
// Screen readers find the printed text as the client area's accessible object, and hear each
// press in words once it is painted (see AccessiblePrintArea and PressAnnouncer); its thread is
// an OLE apartment for as long as the window lives, since they reach that object through COM.
//
// The first button whose procedure can be watched can also be stepped through (see
// form/SteppingControl): F8 steps, and the first F8 makes the stepping window (SteppingWindow),
// beside this one, which stays as it is; F5 and Shift+F8 finish the run, in either window, and
// so does closing the stepping window; the button, pressed during a stepped run, finishes it
// before its own press. Each step's sentence is said to screen readers from whichever of the two
// windows is active, so that a reader that listens to the window in front hears it; a step's
// run-time error is reported as a press's. Until the first F8 nothing of this is made.
class FormWindow {
public:
    // Creates the window hidden. Raises DescriptionError when a button is bound to a procedure
    // that is not in handlers, std::runtime_error when the system makes no window, and a
    // RuntimeError when it makes no font; a window already made is destroyed before the throw.
    // `uiAutomation`, when given, stands in for the system's notification calls in both windows.
    FormWindow(HINSTANCE instance, const form::FormDescription& description,
               const form::ClickHandlers& handlers, WindowZoom zoom = {},
               std::optional<PressAnnouncer::UiAutomation> uiAutomation = std::nullopt);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Shows the window where its description says, with the keyboard focus on the first button
    // in tab order.
    void show(int showCommand);

    // Runs the event loop until the window is gone; returns the exit status (see
    // form/ExitStatus.h). An exception other than the program's run-time error goes on from here.
    int run();
    // Handles what is waiting in the queue, as the event loop would, and returns.
    void processPendingMessages();

    [[nodiscard]] HWND handle() const { return m_window; }
    [[nodiscard]] HWND button(std::string_view name) const;
    [[nodiscard]] form::PrintedText& printSurface() { return m_printArea.surface(); }
    [[nodiscard]] bool closed() const { return m_window == nullptr; }
    // In per cent, a step of form/Zoom.
    [[nodiscard]] int zoom() const { return m_zoom; }
    // The stepped run and its window, once the first F8 has made them; none before.
    [[nodiscard]] const form::SteppingControl* stepping() const
    {
        return m_stepping ? &*m_stepping : nullptr;
    }
    [[nodiscard]] const SteppingWindow* steppingWindow() const { return m_steppingWindow.get(); }

private:
    // OLE on this thread from before the window is made until after it is gone.
    class OleApartment {
    public:
        OleApartment();
        ~OleApartment();
        OleApartment(const OleApartment&) = delete;
        OleApartment& operator=(const OleApartment&) = delete;

    private:
        bool m_entered = false;
    };

    struct Button {
        HWND handle = nullptr;
        form::ButtonDescription description;
        form::ClickHandler handler;
    };

    template <typename Owner>
    friend LRESULT CALLBACK ownedWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
    static LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void dispatch(MSG& message);
    // Raises again what escaped the window procedure; handleEscaped() reports a run-time error
    // instead, as a press's, once the window runs.
    void rethrowEscaped();
    void handleEscaped();

    // Whether a key going down is a zoom key, and which.
    [[nodiscard]] static std::optional<form::ZoomChange> zoomChangeOf(const MSG& message);
    // Whether the window fits its monitor's work area at a zoom, as it is now.
    [[nodiscard]] form::ZoomControl::Fits fitsAtZoom() const;
    void takeZoom(const form::ZoomOutcome& outcome);
    void applyZoom(int percent);
    void announceZoom(const std::u16string& words);
    [[nodiscard]] UINT zoomedDpi(int percent) const;
    // The client area as the description lays it out at a zoom, and as the window's present one
    // becomes at another zoom: the description's where the user left it so, else in proportion.
    [[nodiscard]] SIZE designedClient(int percent) const;
    [[nodiscard]] SIZE clientAt(int percent) const;
    [[nodiscard]] bool fits(SIZE client) const;

    void layOut();
    void placeButtons();
    void paint(HDC dc, const RECT& area);
    void drawItem(const DRAWITEMSTRUCT& item);
    void click(Button& button);
    // F8, F5 or Shift+F8 going down, in either window: the stepping command it asks for.
    [[nodiscard]] std::optional<SteppingCommand> steppingKeyOf(const MSG& message) const;
    // Carries out what a key or the stepping window asked for; the first step makes the control
    // and the window.
    void step(SteppingCommand command);
    void openStepping();
    // Says a step's or a finished run's words from the window in front.
    void announceStep(const std::u16string& words, PressAnnouncer::Kind kind);
    // Says what the press printed, once it is on screen; `keptBefore` is how much printed text
    // was kept before it.
    void announcePress(const std::u16string& words, std::size_t keptBefore);
    void report(const form::RunTimeErrorReport& error);
    [[nodiscard]] Button* buttonOf(HWND child);

    OleApartment m_apartment;
    HINSTANCE m_instance;
    form::WindowDescription m_description;
    GdiFonts m_fonts;
    PrintArea m_printArea;
    form::PressControl m_pressControl{m_printArea.surface()};
    form::ZoomControl m_zoomControl;
    std::vector<Button> m_buttons;
    std::optional<std::size_t> m_steppedButton; // the first whose procedure can be watched
    std::optional<form::SteppingControl> m_stepping;
    std::optional<PressAnnouncer::UiAutomation> m_uiAutomation;
    OwnedBrush m_background;
    HWND m_window = nullptr; // while it is there
    KeptFocus m_focus;
    UINT m_monitorDpi = 0;
    int m_zoom = form::zoom::normal; // as the window is laid out
    const RememberedZoom* m_remembered = nullptr;
    int m_exitStatus = 0;
    // An exception may not unwind through the window system's frames: it is held here and dealt
    // with once the message that raised it has been handled.
    std::exception_ptr m_escaped;
    // Last, so that on a throw from the constructor they go first: the window, then what reaches
    // it.
    std::unique_ptr<SteppingWindow> m_steppingWindow; // gone with this window, before this
    OwnedAccessible m_accessible;                     // one reference ours
    std::unique_ptr<PressAnnouncer> m_announcer;
    OwnedWindow m_ownedWindow;
};

// Starts the program from its window description: builds the window, shows it and runs the
// event loop until the window is closed. `arguments` may ask for a zoom (see form/CommandLine.h);
// otherwise the window opens at the zoom `remembered` keeps, where it goes on keeping it.
// Returns the exit status.
int runProgram(HINSTANCE instance, int showCommand, std::string_view description,
               const form::ClickHandlers& handlers, const std::vector<std::wstring>& arguments,
               const RememberedZoom& remembered);

} // namespace win32
