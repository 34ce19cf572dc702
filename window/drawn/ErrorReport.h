#pragma once

#include "DrawnWindow.h"

#include <QString>

// How the program tells its user that something went wrong: one line on standard error, for
// scripts and launchers, and a message window with a Russian button, for the person in front of
// the screen.
namespace window {

void writeErrorLine(const QString& message);

// A message window for an error: the message and what follows from it, and one button,
// «Закрыть». Over `parent`, if given, it takes that window's input while it is open, and it is
// zoomed as that window is when it opens; with no parent it takes the whole program's. Closing it
// by its button, by Escape or by the window system's close button finishes it.
class MessageWindow final : public DrawnWindow {
    Q_OBJECT

public:
    MessageWindow(const QString& title, const QString& message, const QString& consequence,
                  QWindow* parent);

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const QString& consequence() const { return m_consequence; }
    [[nodiscard]] WindowButton* closeButton() const { return buttons().front(); }

    // Shows it and waits until it is finished.
    void exec();
    [[nodiscard]] QAccessibleInterface* createAccessibleInterface() override;

signals:
    void finished();

protected:
    void paintBackground(QPainter& painter, const QRect& bounds) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_message;
    QString m_consequence;
    QRect m_messageArea;
    QRect m_consequenceArea;
    QRect m_signArea;
    bool m_finished = false;
};

} // namespace window
