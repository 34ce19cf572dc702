#include <window/startup/SessionSettings.h>

#include <string_view>

namespace window::session {
namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list, "ubuntu:GNOME" say.
bool listsDesktop(const std::optional<std::string>& desktops, std::string_view wanted)
{
    if (!desktops) {
        return false;
    }
    std::string_view rest = *desktops;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == wanted) {
            return true;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

bool isSet(const Environment& environment, const char* name)
{
    const std::optional<std::string> value = environment(name);
    return value && !value->empty();
}

} // namespace

std::vector<Setting> chooseSettings(const Environment& environment, const Installed& installed)
{
    std::vector<Setting> settings;
    const auto add = [&](const char* name, const char* value) {
        if (!isSet(environment, name)) {
            settings.push_back({name, value});
        }
    };
    // Nothing of the program is drawn with OpenGL: Qt need not load its GLX integration and
    // ask the X server about GLX before the first window.
    add("QT_XCB_GL_INTEGRATION", "none");
    // Nothing of the program takes text: no input method plugin, compose tables or ibus
    // connection. A button takes Space and Enter as they are.
    add("QT_IM_MODULE", "none");
    const std::optional<std::string> desktops = environment("XDG_CURRENT_DESKTOP");
    if (listsDesktop(desktops, "GNOME")) {
        if (installed.adwaitaDecorations()) {
            add("QT_WAYLAND_DECORATION", "adwaita");
        } else if (isSet(environment, "WAYLAND_DISPLAY") && isSet(environment, "DISPLAY")) {
            // Only in a Wayland session that has an XWayland, and Wayland still tried should
            // X fail.
            add("QT_QPA_PLATFORM", "xcb;wayland");
        }
    } else if (listsDesktop(desktops, "KDE")) {
        // Qt's only client buffer plugin is the EGL one; without it Qt draws into shared
        // memory, as its raster engine does anyway.
        add("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    }
    return settings;
}

} // namespace window::session
