#pragma once

#include <functional>
#include <map>
#include <string>

namespace exercise {
class PrintSurface;
}

namespace window {

using ClickHandler = std::function<void(exercise::PrintSurface&)>;
// The procedures a description may bind a button's click to, by name.
using ClickHandlers = std::map<std::string, ClickHandler, std::less<>>;

} // namespace window
