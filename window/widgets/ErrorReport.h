#pragma once

#include <QMessageBox>
#include <QString>

class QAbstractButton;

namespace window {

// How the program tells its user that something went wrong: one line on standard error, for
// scripts and launchers, and a Qt message box with a Russian button, «Закрыть», for the person
// in front of the screen. Over its parent, if given, it takes that window's input while it is
// open, and it is zoomed as that window is; with no parent it takes the whole program's.
// Closing it by its button, by Escape or by the window system's close button finishes it; F1
// opens the handbook where it speaks of messages.
class ErrorReport final : public QMessageBox {
    Q_OBJECT

public:
    ErrorReport(const QString& title, const QString& message, const QString& consequence, int zoom,
                QWidget* parent);

    // The line on standard error alone, where no window can be shown.
    static void writeLine(const QString& message);

    [[nodiscard]] QString message() const { return text(); }
    [[nodiscard]] QString consequence() const { return informativeText(); }
    [[nodiscard]] QAbstractButton* closeButton() const { return m_closeButton; }
    // As its window's when it opened (see form/Zoom.h).
    [[nodiscard]] int zoom() const { return m_zoom; }

protected:
    // F1 opens the handbook at its page on messages.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* m_closeButton;
    int m_zoom;
};

} // namespace window
