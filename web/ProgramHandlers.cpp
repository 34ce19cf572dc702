#include <web/PageHandlers.h>

#include <exercise/ArrayExercise.h>
#include <exercise/ExerciseLook.h>
#include <runtime/ClockSeededRandomSource.h>

namespace web {

const form::ClickHandlers& clickHandlers()
{
    static runtime::ClockSeededRandomSource random;
    static const form::ClickHandlers handlers = {
        {"RunArrayExercise",
         form::ClickHandler(
             [](exercise::PrintSurface& surface, exercise::ExerciseObserver& observer) {
                 exercise::RunArrayExercise(surface, random, observer);
             },
             {{exercise::look::fontBold, exercise::look::fontPoints},
              exercise::recurringValues()})},
    };
    return handlers;
}

} // namespace web
