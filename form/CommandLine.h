#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the program's command line before anything connects to a display, so that --help and
// --version answer where no display exists and a wrong argument never opens the window. Besides
// them it takes only --zoom and its step (`--zoom 150` or `--zoom=150`, as getopt_long takes a
// long option's value), which opens the window at that zoom. Every other argument is refused,
// on every desktop layer with the same line and status: Qt's own (-platform, -display, ...)
// included, since the platform is chosen through the environment. Toolkit-free; it decides and
// returns, the caller writes (or shows) the text and exits.
namespace form {

enum class CommandLineAction {
    OpenWindow, // no arguments, or --zoom: start as usual
    Answer,     // show the text (standard output on Linux), then exit
    Refuse,     // show the text (standard error on Linux), then exit
};

struct CommandLineReply {
    CommandLineAction action = CommandLineAction::OpenWindow;
    std::string text; // UTF-8, ending in a line end
    int exitStatus = 0;
    // The zoom --zoom asked for, for this start alone; none without it.
    std::optional<int> zoom;
};

// The end of --help, which says what differs by system: on Linux, how Qt's platform is chosen and
// where the manual page is.
inline constexpr std::string_view linuxHelpEnding =
    "\n"
    "Платформу Qt выбирает переменная окружения QT_QPA_PLATFORM (xcb или wayland).\n"
    "Подробнее: man array-elements\n";
inline constexpr std::string_view windowsHelpEnding = "";

// argv as main receives it: argv[0] is the program's own name and is not an argument.
[[nodiscard]] CommandLineReply readCommandLine(int argc, const char* const* argv,
                                               std::string_view helpEnding = linuxHelpEnding);
// The arguments alone, without the program's name, in UTF-8.
[[nodiscard]] CommandLineReply readCommandLine(const std::vector<std::string>& arguments,
                                               std::string_view helpEnding);

} // namespace form
