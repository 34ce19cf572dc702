#include "FormWindow.h"
#include "SystemLibraries.h"
#include "ZoomSetting.h"
#include "exercise/ArrayExercise.h"
#include "form/ClickHandlers.h"
#include "form/StoredDescription.h"
#include "runtime/ClockSeededRandomSource.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Before anything is loaded on the program's behalf.
    win32::systemLibraries::loadLibrariesFromSystem32Only();
    runtime::ClockSeededRandomSource random;
    const form::ClickHandlers handlers = {
        {"RunArrayExercise",
         [&random](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
         }},
    };
    const win32::RememberedZoom remembered;
    return win32::runProgram(instance, showCommand, form::storedDescription(), handlers,
                             win32::programArguments(), remembered);
}
