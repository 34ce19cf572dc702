#pragma once

#include "form/ExitStatus.h"

// The exit statuses are the form's, the same under every window layer.
namespace window {
namespace exitStatus = form::exitStatus;
}
