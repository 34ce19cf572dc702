#pragma once

#include <form/Handbook.h>

#include <QUrl>

// F1: the installed handbook opened at the topic's page by the desktop's default handler for
// HTML files (through xdg-open, as QDesktopServices asks), in the reader's own browser on every
// desktop. The pages are looked for beside the program first (share/help/ru/<app id>/ under the
// prefix of its bin/, which is also where a build puts them), then in the data folders of
// XDG_DATA_DIRS, where the package puts them and desktops' help viewers look.
namespace window {

// The page's file URL, or an empty one where no handbook is installed.
[[nodiscard]] QUrl handbookPage(form::handbook::Topic topic);

// Opens it; where there is no page, or nothing takes the URL, says so in one line on standard
// error with where to read on (the manual page) and returns false.
bool openHandbook(form::handbook::Topic topic);

} // namespace window
