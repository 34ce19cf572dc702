#pragma once

#include "GdiFonts.h"
#include "PressAnnouncer.h"
#include "PrintArea.h"
#include "form/ClickHandlers.h"
#include "form/FormDescription.h"
#include "form/PressSpeech.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace runtime {
class RuntimeError;
}

namespace win32 {

class AccessiblePrintArea;

// A top-level window built from its stored description, on the Win32 API: its client area is a
// print surface, and each button's click runs the procedure the description binds it to, to the
// end, on the UI thread. A run-time error that escapes a procedure is reported in a message box
// over what was printed so far; once the box is closed the window is destroyed and the event
// loop ends with the run-time error's exit status.
//
// It lays itself out in twips at the DPI of its monitor and follows a change of monitor. Printed
// text is drawn only from what the print surface keeps, whenever the window system asks for the
// client area to be painted. It has no menu, no timer and no thread of its own.
//
// Screen readers find the printed text as the client area's accessible object, and hear each
// press in words once it is painted (see AccessiblePrintArea and PressAnnouncer); its thread is
// an OLE apartment for as long as the window lives, since they reach that object through COM.
class FormWindow {
public:
    // Creates the window hidden. Raises DescriptionError when a button is bound to a procedure
    // that is not in handlers, and std::runtime_error when the system makes no window.
    FormWindow(HINSTANCE instance, const form::FormDescription& description,
               const form::ClickHandlers& handlers);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Shows the window where its description says, with the keyboard focus on the first button
    // in tab order.
    void show(int showCommand);

    // Runs the event loop until the window is gone; returns the exit status (see
    // form/ExitStatus.h).
    int run();
    // Handles what is waiting in the queue, as the event loop would, and returns.
    void processPendingMessages();

    [[nodiscard]] HWND handle() const { return m_window; }
    [[nodiscard]] HWND button(std::string_view name) const;
    [[nodiscard]] form::PrintedText& printSurface() { return m_printArea.surface(); }
    [[nodiscard]] bool closed() const { return m_window == nullptr; }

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

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void dispatch(MSG& message);

    void layOut();
    void placeButtons();
    void paint(HDC dc, const RECT& area);
    void drawItem(const DRAWITEMSTRUCT& item);
    void click(Button& button);
    // Says what the press printed, once it is on screen; `keptBefore` is how much printed text
    // was kept before it.
    void announcePress(std::size_t keptBefore);
    void report(const runtime::RuntimeError& error);
    [[nodiscard]] Button* buttonOf(HWND child);

    OleApartment m_apartment;
    form::WindowDescription m_description;
    GdiFonts m_fonts;
    PrintArea m_printArea;
    form::PressSpeech m_speech;
    AccessiblePrintArea* m_accessible = nullptr; // a COM object: one reference is ours
    std::unique_ptr<PressAnnouncer> m_announcer;
    std::vector<Button> m_buttons;
    HWND m_window = nullptr;
    HWND m_focusTarget = nullptr;
    HBRUSH m_background = nullptr;
    int m_exitStatus = 0;
    // An exception other than a run-time error may not unwind through the window system's
    // frames: it is held here and raised again once the event loop has ended.
    std::exception_ptr m_escaped;
};

// Starts the program from its window description: builds the window, shows it and runs the
// event loop until the window is closed. Returns the exit status.
int runProgram(HINSTANCE instance, int showCommand, std::string_view description,
               const form::ClickHandlers& handlers);

} // namespace win32
