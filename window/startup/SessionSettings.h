#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How Qt is to run in the user's desktop session, decided before the application exists, from
// the environment alone. The window's frame is to look like the desktop's own, and the window,
// drawn by Qt's raster engine and never with OpenGL, is not to load EGL: on Wayland Qt's EGL
// client buffers bring EGL and a software renderer, more memory than all the rest of the program.
//
// On GNOME: Qt's Adwaita decorations where this Qt has them; where it has not (Qt 6.4), the
// window goes through XWayland, whose windows mutter frames itself, rather than wear Qt's own
// grey bar, which needs those very EGL buffers (without them Qt 6.4 draws no frame at all).
// On KDE: KWin draws the frame itself, so no client buffers are needed. Elsewhere on Wayland
// Qt's own frame stays, with what it needs. Everywhere Qt loads no OpenGL integration and no
// input method, neither of which a window of one button and printed text uses. A variable the user
// set is never overridden, and nothing here touches the desktop's theme: the program loads none
// (see runProgram).
namespace window::session {

// The value of an environment variable, none when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;

struct Setting {
    std::string name;
    std::string value;

    bool operator==(const Setting&) const = default;
};

// What is installed beside this Qt that the choice depends on, asked only where it matters:
// looking costs a directory listing.
struct Installed {
    std::function<bool()> adwaitaDecorations;
};

// The variables to set, in order; none that the environment already has.
[[nodiscard]] std::vector<Setting> chooseSettings(const Environment& environment,
                                                  const Installed& installed);

} // namespace window::session
