#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// How the program tells its user that something went wrong: one line on standard error, for
// scripts and launchers, and a message window with a Russian button, for the person in front of
// the screen.
namespace window {

void writeErrorLine(const QString& message);

// A critical message window with one button, «Закрыть», that the caller shows.
[[nodiscard]] QMessageBox* makeErrorBox(const QString& title, const QString& message,
                                        QWidget* parent);

} // namespace window
