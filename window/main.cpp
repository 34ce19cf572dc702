#include "StartUp.h"
#include "exercise/ArrayExercise.h"
#include "form/ClickHandlers.h"
#include "form/StoredDescription.h"
#include "runtime/ClockSeededRandomSource.h"

int main(int argc, char** argv)
{
    runtime::ClockSeededRandomSource random;
    const form::ClickHandlers handlers = {
        {"RunArrayExercise",
         [&random](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
         }},
    };
    return window::runProgram(argc, argv, form::storedDescription(), handlers);
}
