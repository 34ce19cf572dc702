#pragma once

#include <form/ClickHandlers.h>

namespace runtime {
class RandomSource;
}

namespace form {

// The procedures the stored description binds its button to: the exercise, drawing from
// `random` (which must outlive them), with what it prints on every run as its preview, and able
// to be watched, so that it can be stepped through. Every layer, its tests and its benchmarks
// bind it so.
[[nodiscard]] ClickHandlers exerciseHandlers(runtime::RandomSource& random);

} // namespace form
