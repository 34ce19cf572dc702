#pragma once

#include <array>
#include <string_view>

// Where F1 takes the reader: each window to the handbook's page about what it shows. The pages
// are the built handbook's files (handbook/CMakeLists.txt), named alike in every layer: the Linux
// program finds them in share/help/ru/<app id>/ beside its bin/, the Windows program in the
// folder beside itself that the installer makes (or in its own copy), the page in the site's
// folder of the same name.
namespace form::handbook {

enum class Topic {
    Exercise, // the form window: what a press prints, line by line, and why
    Messages, // a message window: a run-time error's report, a start-up that cannot go on
    Stepping, // the stepping window: F8, F5 and what the window shows
};

inline constexpr std::array allTopics{Topic::Exercise, Topic::Messages, Topic::Stepping};

// The handbook's folder beside the Windows program and in the site.
inline constexpr std::string_view folder = "handbook";
// Its first page, where a reader who asked for no topic starts.
inline constexpr std::string_view contents = "index.html";

// The page's file name within the handbook's folder.
[[nodiscard]] std::string_view pageOf(Topic topic);

} // namespace form::handbook
