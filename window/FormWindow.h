#pragma once

#include "form/ClickHandlers.h"
#include "PrintArea.h"
#include "ScreenReaderText.h"

#include <QImage>
#include <QWidget>

namespace runtime {
class RuntimeError;
}

namespace form {
struct FormDescription;
}

namespace window {

// A window built from its stored description: its client area is a print surface, and each
// button's click runs the procedure the description binds it to, to the end, on the UI thread.
// A run-time error that escapes a procedure is reported over what was printed so far; once the
// report is closed the window asks for the program to end.
class FormWindow final : public QWidget {
    Q_OBJECT

public:
    // Raises DescriptionError when a button is bound to a procedure that is not in handlers.
    FormWindow(const form::FormDescription& description, const form::ClickHandlers& handlers,
               QWidget* parent = nullptr);

    [[nodiscard]] form::PrintedText& printSurface() { return m_printArea.surface(); }
    // The family printed text is set in.
    [[nodiscard]] const QString& printFace() const { return m_printArea.face(); }

signals:
    void endRequested(int exitStatus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(const form::ClickHandler& handler);
    void report(const runtime::RuntimeError& error);

    PrintArea m_printArea;
    // The client area's printed text as pixels, so that a repaint copies what is in sight
    // instead of drawing it again: laying text out and drawing it costs far more. Only what
    // was printed since the last paint is drawn into it.
    QImage m_printedPixels;
    std::size_t m_drawnRuns = 0;

    // Last, so that it goes before the print surface it reads.
    ScreenReaderText m_screenReaderText;
};

} // namespace window
