#pragma once

#include <string_view>

namespace form {

// The bytes of Form1.description as built into the program, so that every window layer starts
// from the same description without a resource system of its own.
[[nodiscard]] std::string_view storedDescription();

} // namespace form
