#pragma once

namespace runtime {

// Where the exercise takes its pseudo-random values from. The program uses a clock-seeded
// generator; tests put a fixed sequence in its place.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Starts a new sequence, independent of the ones before it. It takes no seed: where the
    // fresh start comes from is the source's own business.
    virtual void reseed() = 0;
    // The next value r of the sequence, with 0 <= r < 1.
    [[nodiscard]] virtual float next() = 0;
};

} // namespace runtime
