#pragma once

#include <form/ClickHandlers.h>

#include <optional>
#include <string_view>

class QApplication;

namespace window {

// Starts the program from its window description: connects to the display, builds the window,
// shows it where the description says and runs the event loop until the window is closed.
// Returns the exit status (see ExitStatus.h). No handler runs before the user's first press.
//
// The window opens at `zoom` when it is given (the command line's, for this start alone), or
// else at the zoom the user last chose (see ZoomMemory.h); a zoom chosen with the keys is kept
// for the next start.
int runProgram(int& argc, char** argv, std::string_view description,
               const form::ClickHandlers& handlers, std::optional<int> zoom = std::nullopt);

// The same, in an application that already exists.
int runProgramIn(QApplication& application, std::string_view description,
                 const form::ClickHandlers& handlers, std::optional<int> zoom = std::nullopt);

} // namespace window
