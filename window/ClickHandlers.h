#pragma once

#include "form/ClickHandlers.h"

// The click handlers are the form's, the same under every window layer.
namespace window {
using form::ClickHandler;
using form::ClickHandlers;
} // namespace window
