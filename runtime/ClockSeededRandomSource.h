#pragma once

#include <runtime/RandomSource.h>

#include <cstdint>
#include <functional>

namespace runtime {

// The program's random source: the PCG32 generator (PCG-XSH-RR, 64-bit state, 32-bit output,
// M. E. O'Neill, 2014), which passes TestU01's BigCrush, seeded from the clock.
//
// A reseed mixes the clock reading with a count of earlier reseeds, so two reseeds on the same
// clock reading still start different sequences: two presses in quick succession draw
// independent arrays. Each value is the top 24 bits of one output scaled by 2^-24, so every
// value is exact in single precision and the largest is 1 - 2^-24, never 1.
class ClockSeededRandomSource final : public RandomSource {
public:
    using Clock = std::function<std::uint64_t()>;

    // The clock defaults to the system clock in nanoseconds.
    explicit ClockSeededRandomSource(Clock clock = systemClockNanoseconds);

    // Seeds from the clock.
    void reseed() override;
    [[nodiscard]] float next() override;

    // Starts the sequence that belongs to this seed, the same each time.
    void seed(std::uint64_t seedValue);

    static std::uint64_t systemClockNanoseconds();

private:
    std::uint32_t nextBits();

    Clock m_clock;
    std::uint64_t m_reseedCount = 0;
    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 1;
};

} // namespace runtime
