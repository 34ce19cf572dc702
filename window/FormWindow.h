#pragma once

#include "FormPrintSurface.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

namespace runtime {
class RuntimeError;
}

namespace forms {

struct FormDescription;

using ClickHandler = std::function<void(exercise::PrintSurface&)>;
// The procedures a description may bind a button's click to, by name.
using ClickHandlers = std::map<std::string, ClickHandler, std::less<>>;

// A window built from its stored description: its client area is a print surface, and each
// button's click runs the procedure the description binds it to, to the end, on the UI thread.
// A run-time error that escapes a procedure is reported over what was printed so far; once the
// report is closed the window asks for the program to end.
class FormWindow final : public QWidget {
    Q_OBJECT

public:
    // Raises DescriptionError when a button is bound to a procedure that is not in handlers.
    FormWindow(const FormDescription& description, const ClickHandlers& handlers,
               QWidget* parent = nullptr);

    [[nodiscard]] FormPrintSurface& printSurface() { return m_surface; }

    // The tallest the client area can be made; nothing printed below it is ever kept.
    static constexpr int maximumClientHeight = 8640;

signals:
    void endRequested(int exitStatus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(const ClickHandler& handler);
    void report(const runtime::RuntimeError& error);

    FormPrintSurface m_surface;
    // The client area's printed text as pixels, so that a repaint copies what is in sight
    // instead of drawing it again: laying text out and drawing it costs far more. Only what
    // was printed since the last paint is drawn into it.
    QImage m_printedPixels;
    std::size_t m_drawnRuns = 0;
};

} // namespace forms
