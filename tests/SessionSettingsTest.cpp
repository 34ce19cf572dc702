/*
 * The table pairs a desktop session, described by its environment variables and by whether the
 * Adwaita decorations are installed, with the Qt settings that chooseSettings must return. Both
 * inputs are passed in as functions, so neither the real environment nor the installed plugins
 * influence the outcome. The lists are compared whole: a missing, extra or reordered setting fails
 * the row.
 */
#include "TableRow.h"
#include <window/startup/SessionSettings.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace window::session {

// A failed case shows the variables as a shell would set them.
void PrintTo(const Setting& setting, std::ostream* out)
{
    *out << setting.name << '=' << setting.value;
}

} // namespace window::session

namespace {

using window::session::Setting;

// `adwaitaDecorations` is the answer the installed-plugin query gives. It is kept apart from
// `environment` because it does not come from a variable.
struct SessionRow : testing_support::TableRow {
    std::map<std::string, std::string> environment;
    bool adwaitaDecorations = false;
    std::vector<Setting> expected;
};

// Both displays are present here, so running through XWayland is possible. Rows that need another
// session change one variable of this base with with().
const std::map<std::string, std::string> gnomeWayland = {
    {"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};

// The map is a copy, so the shared base stays intact between rows. A name already present is
// overwritten: DISPLAY set to "" replaces ":0".
std::map<std::string, std::string> with(std::map<std::string, std::string> environment,
                                        const std::string& name, const std::string& value)
{
    environment[name] = value;
    return environment;
}

// This and the next setting lead the list in every row but the last, where the user has set both
// variables and nothing is left to add.
const Setting noOpenGl{"QT_XCB_GL_INTEGRATION", "none"};
const Setting noInputMethod{"QT_IM_MODULE", "none"};
// The table expects this only when GNOME is one of the colon-separated desktop names, both
// displays are non-empty, the decorations are absent and the user has not set the platform.
const Setting throughXWayland{"QT_QPA_PLATFORM", "xcb;wayland"};
// This takes the place of the XWayland setting when the decorations are installed. It is expected
// on GNOME only: the sway row has them installed too and gets no such setting.
const Setting adwaitaFrame{"QT_WAYLAND_DECORATION", "adwaita"};
// Only the KDE row on Wayland expects this, and it disappears once the user has set the variable.
const Setting noClientBuffers{"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none"};

class SessionSettings : public testing::TestWithParam<SessionRow> {};

TEST_P(SessionSettings, setsWhatTheSessionNeedsAndNothingTheUserSet)
{
    const SessionRow& row = GetParam();
    const window::session::Environment environment =
        [&row](const char* name) -> std::optional<std::string> {
        if (const auto found = row.environment.find(name); found != row.environment.end()) {
            return found->second;
        }
        // Absent and empty stay distinct here, so it is left to chooseSettings to treat an empty
        // DISPLAY as no display.
        return std::nullopt;
    };
    window::session::Installed installed;
    // The lambda refers to the row, which belongs to the test's parameter and outlives the call
    // below.
    installed.adwaitaDecorations = [&row] { return row.adwaitaDecorations; };
    EXPECT_EQ(window::session::chooseSettings(environment, installed), row.expected);
}

const SessionRow sessionRows[] = {
    {{"gnomeWaylandWithoutAdwaitaGoesThroughXWayland"},
     gnomeWayland,
     false,
     {noOpenGl, noInputMethod, throughXWayland}},
    {{"gnomeAmongOtherDesktops"},
     with(gnomeWayland, "XDG_CURRENT_DESKTOP", "ubuntu:GNOME"),
     false,
     {noOpenGl, noInputMethod, throughXWayland}},
    {{"gnomeWaylandWithAdwaitaStaysNativeInItsFrame"},
     gnomeWayland,
     true,
     {noOpenGl, noInputMethod, adwaitaFrame}},
    {{"gnomeWithoutXWaylandStaysOnWayland"},
     {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     false,
     {noOpenGl, noInputMethod}},
    {{"gnomeOnXAlone"},
     {{"XDG_CURRENT_DESKTOP", "GNOME"}, {"DISPLAY", ":0"}},
     false,
     {noOpenGl, noInputMethod}},
    {{"gnomeWithAnEmptyDisplayStaysOnWayland"},
     with(gnomeWayland, "DISPLAY", ""),
     false,
     {noOpenGl, noInputMethod}},
    {{"aPlatformTheUserChoseIsKept"},
     with(gnomeWayland, "QT_QPA_PLATFORM", "wayland"),
     false,
     {noOpenGl, noInputMethod}},
    {{"aFrameTheUserChoseIsKept"},
     with(gnomeWayland, "QT_WAYLAND_DECORATION", "bradient"),
     true,
     {noOpenGl, noInputMethod}},
    {{"kdeNeedsNoClientBuffers"},
     {{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}},
     false,
     {noOpenGl, noInputMethod, noClientBuffers}},
    {{"clientBuffersTheUserChoseAreKept"},
     {{"XDG_CURRENT_DESKTOP", "KDE"}, {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "wayland-egl"}},
     false,
     {noOpenGl, noInputMethod}},
    {{"aDesktopWhoseNameOnlyHoldsGnome"},
     with(gnomeWayland, "XDG_CURRENT_DESKTOP", "GNOMEish"),
     false,
     {noOpenGl, noInputMethod}},
    // Another compositor's frame is Qt's own, which Qt 6.4 draws only with its client buffers.
    {{"otherDesktopsKeepQtsOwnFrame"},
     {{"XDG_CURRENT_DESKTOP", "sway"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
     true,
     {noOpenGl, noInputMethod}},
    {{"noDesktopAtAll"}, {}, false, {noOpenGl, noInputMethod}},
    {{"anInputMethodTheUserChoseIsKept"},
     {{"QT_IM_MODULE", "ibus"}, {"QT_XCB_GL_INTEGRATION", "xcb_egl"}},
     false,
     {}},
};

// rowName turns the text at the head of each row into the case name, so a failure tells which
// session it was.
INSTANTIATE_TEST_SUITE_P(Desktops, SessionSettings, testing::ValuesIn(sessionRows),
                         testing_support::rowName);

} // namespace
