#pragma once

#include <optional>
#include <string>

// Reads the program's command line before anything connects to a display, so that --help and
// --version answer where no display exists and a wrong argument never opens the window. Besides
// them it takes only --zoom and its step, which opens the window at that zoom. The program takes
// no other argument, Qt's own (-platform, -display, ...) included: the platform is
// chosen through the environment. Toolkit-free; it decides and returns, the caller writes and
// exits.
namespace window {

enum class CommandLineAction {
    openWindow, // no arguments, or --zoom: start as usual
    answer,     // print the text on standard output, then exit
    refuse,     // print the text on standard error, then exit
};

struct CommandLineReply {
    CommandLineAction action = CommandLineAction::openWindow;
    std::string text;
    int exitStatus = 0;
    // The zoom --zoom asked for, for this start alone; none without it.
    std::optional<int> zoom;
};

// argv as main receives it: argv[0] is the program's own name and is not an argument.
[[nodiscard]] CommandLineReply readCommandLine(int argc, const char* const* argv);

} // namespace window
