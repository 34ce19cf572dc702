#pragma once

#include "FormWindow.h"

#include <string>
#include <string_view>

class QApplication;

namespace forms {

// The stored description of the program's window, as built into the program.
[[nodiscard]] std::string storedDescription();

// Starts the program from its window description: connects to the display, builds the window,
// shows it where the description says and runs the event loop until the window is closed.
// Returns the exit status (see ExitStatus.h). No handler runs before the user's first press.
int runForms(int& argc, char** argv, std::string_view description, const ClickHandlers& handlers);

// The same, in an application that already exists.
int runFormsIn(QApplication& application, std::string_view description,
               const ClickHandlers& handlers);

} // namespace forms
