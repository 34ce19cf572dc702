#pragma once

#include <exercise/Color.h>

namespace testing_support {

// The contrast ratio of two colours as WCAG 2 defines it, (L1 + 0.05) / (L2 + 0.05) with L1 the
// relative luminance of the lighter one: from 1 (the same) to 21 (black on white). Large text
// needs at least 3, other text at least 4.5.
[[nodiscard]] double contrastRatio(exercise::Color first, exercise::Color second);

} // namespace testing_support
