/*
 * Binds the name RunArrayExercise to the exercise. The lambda takes an observer, so ClickHandler
 * uses its watched constructor and derives the plain procedure from the same lambda.
 */
#include <form/ExerciseHandlers.h>

#include <exercise/ArrayExercise.h>
#include <exercise/ExerciseLook.h>

namespace form {

ClickHandlers exerciseHandlers(runtime::RandomSource& random)
{
    return {
        {"RunArrayExercise",
         ClickHandler(
             [&random](exercise::PrintSurface& surface, exercise::ExerciseObserver& observer) {
                 exercise::RunArrayExercise(surface, random, observer);
             },
             {{exercise::look::fontBold, exercise::look::fontPoints},
              exercise::recurringValues()})},
    };
}

} // namespace form
