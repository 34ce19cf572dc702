#pragma once

#include <form/Handbook.h>

#include <windows.h>

#include <optional>
#include <string>

// F1: the handbook opened at the topic's page by the shell's handler for .html files, the
// user's browser. Installed by the MSI, the handbook is the folder beside the program; the lone
// .exe, with nothing beside it, carries a copy among its resources and writes it once per
// version into the user's local application data
// (%LOCALAPPDATA%\array-elements\handbook-<version>\), since a browser opens files, not resources.
namespace win32 {

// The page's path, the copy written first where it is needed; none when neither can be had.
[[nodiscard]] std::optional<std::wstring> handbookPage(form::handbook::Topic topic);

// Opens it; where that fails, says why in a message box over `owner`.
bool openHandbook(form::handbook::Topic topic, HWND owner);

} // namespace win32
