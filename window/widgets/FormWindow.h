#pragma once

#include <window/widgets/PressAnnouncement.h>

#include <form/ClickHandlers.h>
#include <form/PressControl.h>
#include <form/SteppingControl.h>
#include <form/Zoom.h>
#include <form/ZoomControl.h>

#include <QRect>
#include <QSize>
#include <QWidget>

class QTimer;

#include <optional>
#include <vector>

namespace form {
struct FormDescription;
}

namespace window {

class ErrorReport;
class FormButton;
class PrintArea;
class SteppingWindow;

// A window built from its stored description: its client area is a print area with the
// described buttons over it, and each button's click runs the procedure the description binds
// it to, to the end, on the UI thread. The text a click prints is on screen before the click
// returns. A run-time error that escapes a procedure is reported over what was printed so far;
// once the report is closed the window asks for the program to end.
//
// The zoom keys (Ctrl with plus, minus or 0, or with the mouse wheel) scale the whole window
// through the steps of form::zoom and tell screen readers the new zoom, or why it stayed; a step
// at which the window would not fit its screen's work area is not taken. What a press and a
// zoom key do is the form's controllers' to decide (PressControl, ZoomControl): the window
// translates Qt's events for them, and lays out, draws and says what they answer.
//
// F8 runs the first button's procedure one step at a time instead, shown in a window of its own
// beside this one («Ход выполнения», made at the first F8); F5 or Shift+F8 runs the rest of it.
// What a step is and says is the form's SteppingControl's to decide.
//
// Once it is on screen and has nothing else to do, the window takes its icon and gets ready what
// its procedures say they print (their previews): a first click then costs what later ones do,
// and start-up pays for neither. No procedure runs before its button is clicked.
class FormWindow final : public QWidget {
    Q_OBJECT

public:
    // Raises DescriptionError when a button is bound to a procedure that is not in handlers.
    // It opens at `zoom` (a step), or at the largest step below it that fits its screen.
    FormWindow(const form::FormDescription& description, const form::ClickHandlers& handlers,
               int zoom = form::zoom::normal);
    ~FormWindow() override;

    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    [[nodiscard]] form::PrintedText& printSurface();
    [[nodiscard]] const PrintArea& printArea() const { return *m_printArea; }
    [[nodiscard]] PressAnnouncement& pressAnnouncement() { return m_pressAnnouncement; }
    // In tab order.
    [[nodiscard]] const std::vector<FormButton*>& buttons() const { return m_buttons; }
    // The report of a run-time error while it is open.
    [[nodiscard]] ErrorReport* errorReport() const { return m_errorReport; }
    // The window a press is stepped through in, once the first step has made it.
    [[nodiscard]] SteppingWindow* steppingWindow() const { return m_steppingWindow; }
    // In per cent, one of form::zoom::steps: every length of the window is multiplied by it.
    [[nodiscard]] int zoom() const { return m_zoomControl.zoom(); }

    // Whether the window at `percent` would fit its screen's work area, frame and all, at the
    // size its description gives.
    [[nodiscard]] bool fitsScreen(int percent) const;

signals:
    void endRequested(int exitStatus);
    // The user chose another zoom.
    void zoomChanged(int percent);

protected:
    bool event(QEvent* event) override;
    // Ctrl with the wheel zooms over any part of the window, whichever widget lies there.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing the form window ends the program, the stepping window and all, as it stands.
    void closeEvent(QCloseEvent* event) override;

private:
    struct PlacedButton {
        FormButton* button = nullptr;
        // In the client area at 100 %.
        QRect normalGeometry;
    };

    void turnWheel(QWheelEvent& event);
    void takeZoom(const form::ZoomOutcome& outcome);
    void press(const form::ClickHandler& handler, bool stepped);
    // Stepping is asked for in this window or in the stepping window, and what it says is said
    // in the window it was asked in: where the screen reader has its focus.
    enum class AskedIn { FormWindow, SteppingWindow };
    void step(AskedIn where);
    void finishStepping(AskedIn where);
    void showStepping(bool on);
    void takeStep(const form::StepOutcome& outcome, AskedIn where);
    void showSteppingView();
    [[nodiscard]] PressAnnouncement& announcementIn(AskedIn where);
    void showNewText();
    void report(const form::RunTimeErrorReport& error);
    void askForIdleTime();
    void useIdleTime();
    void finishStartingUp();
    void waitForTheServerNow();
    void applyZoom(int percent);
    [[nodiscard]] form::ZoomControl::Fits fits() const;
    [[nodiscard]] QRegion buttonsRegion() const;

    PrintArea* m_printArea;
    std::vector<FormButton*> m_buttons;
    std::vector<PlacedButton> m_placedButtons;
    // The client area's size at 100 %, as the description gives it.
    QSize m_normalSize;
    QFont m_normalFont;
    // The zoom the window is laid out at, which the control decides.
    int m_laidOutZoom = form::zoom::normal;
    form::ZoomControl m_zoomControl;
    std::vector<form::PrintPreview> m_previews;
    ErrorReport* m_errorReport = nullptr;
    bool m_startedUp = false;
    bool m_idleTimeAsked = false;
    SteppingWindow* m_steppingWindow = nullptr;
    QTimer* m_showingTimer = nullptr;
    // Last, so that they go before the print surface they hear.
    form::PressControl m_pressControl;
    std::optional<form::SteppingControl> m_stepping;
    PressAnnouncement m_pressAnnouncement;
};

} // namespace window
