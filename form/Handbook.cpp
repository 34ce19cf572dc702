/*
 * Maps each handbook topic to its page's file name, with the contents page for any other value.
 */
#include <form/Handbook.h>

namespace form::handbook {

std::string_view pageOf(Topic topic)
{
    switch (topic) {
    case Topic::Exercise:
        return "press.html";
    case Topic::Messages:
        return "errors.html";
    case Topic::Stepping:
        return "steps.html";
    }
    return contents;
}

} // namespace form::handbook
