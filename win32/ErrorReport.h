#pragma once

#include <win32/HandbookOpener.h>

#include <windows.h>

#include <string_view>

namespace form {
struct CommandLineReply;
}

// How the program tells its user that something went wrong, as the Qt layer does: one line on
// standard error, for scripts and launchers, and a message box with a Russian button, «Закрыть»,
// for the person in front of the screen. The box is modal and returns once it is closed.
namespace win32 {

// What opens a page of the handbook over a window (openHandbook, but for a test).
using HelpOpener = bool (*)(form::handbook::Topic, HWND);

// message: UTF-8, as run-time errors and description errors give it. F1 in the box opens the
// handbook's page on messages and exit statuses with `help`.
void reportError(HWND owner, std::wstring_view title, std::string_view message,
                 std::wstring_view notice = {}, HelpOpener help = openHandbook);

// What the command line answered (--help, --version) or why it was refused, as the Linux
// program writes it on standard output or standard error, and in a message box: a program
// started from a shortcut or Explorer has no console to show it.
void showCommandLineReply(const form::CommandLineReply& reply);

} // namespace win32
