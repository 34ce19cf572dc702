/*
 * Supplies the procedures the page's buttons run, built once, on the first call, around one
 * lasting random source.
 */
#include <web/PageHandlers.h>

#include <form/ExerciseHandlers.h>
#include <runtime/ClockSeededRandomSource.h>

namespace web {

const form::ClickHandlers& clickHandlers()
{
    static runtime::ClockSeededRandomSource random;
    static const form::ClickHandlers handlers = form::exerciseHandlers(random);
    return handlers;
}

} // namespace web
