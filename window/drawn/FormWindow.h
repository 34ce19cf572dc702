#pragma once

#include "DrawnWindow.h"
#include "PressAnnouncement.h"
#include "PrintArea.h"
#include "ScreenReaderText.h"
#include "form/ClickHandlers.h"
#include "form/Zoom.h"

#include <QSize>

#include <vector>

namespace runtime {
class RuntimeError;
}

namespace form {
struct FormDescription;
}

namespace window {

class MessageWindow;

// A window built from its stored description: its client area is a print surface with its
// buttons drawn over it, and each button's click runs the procedure the description binds it
// to, to the end, on the UI thread. The text a click prints is drawn before the click returns.
// A run-time error that escapes a procedure is reported over what was printed so far; once the
// report is closed the window asks for the program to end.
//
// The zoom keys (Ctrl with plus, minus or 0, or with the mouse wheel) scale the whole window
// through the steps of form::zoom and tell screen readers the new zoom, or why it stayed; a step
// at which the window would not fit its screen's work area is not taken.
//
// Once it is on screen and has nothing else to do, the window takes its icon and gets ready what
// its procedures say they print (their previews): a first click then costs what later ones do,
// and start-up pays for neither. No procedure runs before its button is clicked.
class FormWindow final : public DrawnWindow {
    Q_OBJECT

public:
    enum class ZoomChange { larger, smaller, normal };

    // Raises DescriptionError when a button is bound to a procedure that is not in handlers.
    // It opens at `zoom` (a step), or at the largest step below it that fits its screen.
    FormWindow(const form::FormDescription& description, const form::ClickHandlers& handlers,
               int zoom = form::zoom::normal);
    // Takes an open report with it: a window's report is no child of it, only over it.
    ~FormWindow() override;

    [[nodiscard]] form::PrintedText& printSurface() { return m_printArea.surface(); }
    [[nodiscard]] const PrintArea& printArea() const { return m_printArea; }
    // The report of a run-time error while it is open.
    [[nodiscard]] MessageWindow* errorReport() const { return m_errorReport; }

    // Whether the window at `percent` would fit its screen's work area, frame and all, at the
    // size its description gives.
    [[nodiscard]] bool fitsScreen(int percent) const;
    // As the zoom keys do.
    void changeZoom(ZoomChange change);
    [[nodiscard]] QAccessibleInterface* createAccessibleInterface() override;

signals:
    void endRequested(int exitStatus);
    // The user chose another zoom.
    void zoomChanged(int percent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintBackground(QPainter& painter, const QRect& bounds) override;
    void paintOver(QPainter& painter) override;
    void drewUnasked() override;

private:
    void run(const form::ClickHandler& handler);
    void showNewText();
    void report(const runtime::RuntimeError& error);
    void useIdleTime();
    void settleIn();
    void meetTheServerNow();
    void applyZoom(int percent);
    [[nodiscard]] int largestFittingZoom(int wanted) const;

    PrintArea m_printArea;
    // The client area's size at 100 %, as the description gives it.
    QSize m_normalSize;
    // Of the wheel's turn with Ctrl held, what is not yet a whole notch.
    int m_wheelTurned = 0;
    std::vector<form::PrintPreview> m_previews;
    MessageWindow* m_errorReport = nullptr;
    bool m_settledIn = false;
    bool m_idleTimeAsked = false;

    // Last, so that they go before the print surface they read.
    ScreenReaderText m_screenReaderText;
    PressAnnouncement m_pressAnnouncement;
};

} // namespace window
