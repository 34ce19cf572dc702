#pragma once

#include <functional>
#include <map>
#include <string>

namespace exercise {
class PrintSurface;
}

namespace form {

struct ButtonDescription;

using ClickHandler = std::function<void(exercise::PrintSurface&)>;
// The procedures a description may bind a button's click to, by name.
using ClickHandlers = std::map<std::string, ClickHandler, std::less<>>;

// The procedure the button's click is bound to. Raises DescriptionError when handlers has none
// of that name, before any window is built.
[[nodiscard]] const ClickHandler& clickHandlerOf(const ButtonDescription& button,
                                                 const ClickHandlers& handlers);

} // namespace form
