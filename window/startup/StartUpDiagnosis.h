#pragma once

#include <QString>

#include <optional>

// Why the program could not open its window, in one line that names the cause. While the
// application connects to its display, Qt's messages and whatever the X and Wayland libraries
// write straight to standard error are held back: should the connection fail, Qt would end the
// process with several lines of plugin advice and an abort, and the libraries' own lines
// (an X server's refusal, say) would come before them. The held text is read for the cause
// instead, and the cause said once, in Russian, with the system's own words where they help.
//
// It does not retry, choose another platform, or judge anything after the connection but
// whether the screen can show the program's colours.
namespace window::startUp {

// Holds back Qt's messages and the libraries' standard error from here on.
void holdConnectionMessages();

// The connection succeeded: passes on what was held, in order. Platforms Qt tried and gave up
// on before one worked are summed up in one line instead of their own messages.
void passOnConnectionMessages();

// Why the screen cannot show the program's colours, when it cannot.
[[nodiscard]] std::optional<QString> screenProblem();

} // namespace window::startUp
