#include "PageHandlers.h"

#include "exercise/ArrayExercise.h"
#include "runtime/ClockSeededRandomSource.h"

namespace web {

const form::ClickHandlers& clickHandlers()
{
    static runtime::ClockSeededRandomSource random;
    static const form::ClickHandlers handlers = {
        {"RunArrayExercise",
         [](exercise::PrintSurface& surface) { exercise::RunArrayExercise(surface, random); }},
    };
    return handlers;
}

} // namespace web
