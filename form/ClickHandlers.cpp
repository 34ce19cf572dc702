/*
 * Finds a button's click procedure by name and turns a missing name into a DescriptionError.
 */
#include <form/ClickHandlers.h>

#include <form/FormDescription.h>

namespace form {

const ClickHandler& clickHandlerOf(const ButtonDescription& button, const ClickHandlers& handlers)
{
    const auto handler = handlers.find(button.clickHandler);
    if (handler == handlers.end()) {
        throw DescriptionError("у кнопки " + button.name + " нет процедуры «" +
                               button.clickHandler + "»");
    }
    // Refers into `handlers`, so it is good only while that map entry exists.
    return handler->second;
}

} // namespace form
