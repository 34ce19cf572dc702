#include "FormWindow.h"
#include "exercise/ArrayExercise.h"
#include "runtime/ClockSeededRandomSource.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    runtime::ClockSeededRandomSource random;
    const win32::ClickHandlers handlers = {
        {"RunArrayExercise",
         [&random](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
         }},
    };
    return win32::runForms(instance, showCommand, win32::storedDescription(), handlers);
}
