#pragma once

#include "ClickHandlers.h"
#include "PrintArea.h"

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
    FormWindow(const form::FormDescription& description, const ClickHandlers& handlers,
               QWidget* parent = nullptr);

    [[nodiscard]] form::PrintedText& printSurface() { return m_printArea.surface(); }

signals:
    void endRequested(int exitStatus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(const ClickHandler& handler);
    void report(const runtime::RuntimeError& error);

    PrintArea m_printArea;
};

} // namespace window
