#include "FormsApplication.h"
#include "exercise/ArrayExercise.h"
#include "runtime/ClockSeededRandomSource.h"

int main(int argc, char** argv)
{
    runtime::ClockSeededRandomSource random;
    const forms::ClickHandlers handlers = {
        {"RunArrayExercise",
         [&random](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
         }},
    };
    return forms::runForms(argc, argv, forms::storedDescription(), handlers);
}
