#pragma once

#include <windows.h>

#include <string_view>

// How the program tells its user that something went wrong, as the Qt layer does: one line on
// standard error, for scripts and launchers, and a message box with a Russian button, «Закрыть»,
// for the person in front of the screen. The box is modal and returns once it is closed.
namespace win32 {

// message: UTF-8, as run-time errors and description errors give it.
void reportError(HWND owner, std::wstring_view title, std::string_view message,
                 std::wstring_view notice = {});

} // namespace win32
