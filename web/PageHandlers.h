#pragma once

#include <form/ClickHandlers.h>

namespace web {

// The procedures the page's buttons may be bound to: the program's own, or a test build's.
[[nodiscard]] const form::ClickHandlers& clickHandlers();

} // namespace web
