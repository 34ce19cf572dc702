/*
 * Starts the program: restricts library loading, builds the click handlers over a random source,
 * and passes them to runProgram with the description, arguments and remembered zoom. What that
 * returns is the exit code.
 */
#include <form/ExerciseHandlers.h>
#include <form/StoredDescription.h>
#include <runtime/ClockSeededRandomSource.h>
#include <win32/FormWindow.h>
#include <win32/RememberedZoom.h>
#include <win32/SystemLibraries.h>

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The program's arguments as Windows gives them, without the program's own name.
std::vector<std::wstring> programArguments()
{
    int count = 0;
    LPWSTR* parsed = CommandLineToArgvW(GetCommandLineW(), &count);
    if (parsed == nullptr) {
        return {};
    }
    // Drops the program's name: with a count of 3, entries 1 and 2 are copied. The min keeps the
    // range valid for a count of 0.
    std::vector<std::wstring> arguments(parsed + std::min(count, 1), parsed + count);
    // The array and its strings are one block, so it is freed only after the copying.
    LocalFree(parsed);
    return arguments;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Before anything is loaded on the program's behalf.
    win32::systemLibraries::loadLibrariesFromSystem32Only();
    runtime::ClockSeededRandomSource random;
    const form::ClickHandlers handlers = form::exerciseHandlers(random);
    const win32::RememberedZoom remembered;
    return win32::runProgram(instance, showCommand, form::storedDescription(), handlers,
                             programArguments(), remembered);
}
