#include "Handbook.h"

namespace form::handbook {

std::string_view pageOf(Topic topic)
{
    switch (topic) {
    case Topic::exercise:
        return "press.html";
    case Topic::messages:
        return "errors.html";
    }
    return contents;
}

} // namespace form::handbook
