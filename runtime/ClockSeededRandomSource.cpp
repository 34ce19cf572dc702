/*
 * Draws pseudo-random floats from a 64-bit PCG state. The constructor seeds it with a fixed 0, so
 * the numbers drawn before the first reseed() are the same in each run; reseed() brings in the
 * clock. Each next() uses up one nextBits(), which moves the state on.
 */
#include <runtime/ClockSeededRandomSource.h>

#include <chrono>
#include <utility>

namespace runtime {
namespace {

constexpr std::uint64_t pcgMultiplier = 6364136223846793005ULL;

// SplitMix64's finaliser: a bijection on 64 bits, so distinct seed material stays distinct.
std::uint64_t mix(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27U)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31U);
}

} // namespace

ClockSeededRandomSource::ClockSeededRandomSource(Clock clock)
    : m_clock(std::move(clock))
{
    seed(0);
}

std::uint64_t ClockSeededRandomSource::systemClockNanoseconds()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

void ClockSeededRandomSource::reseed()
{
    // Counted before use, so two successive calls that read the same clock value still get
    // different seeds.
    ++m_reseedCount;
    seed(mix(m_clock()) ^ m_reseedCount);
}

void ClockSeededRandomSource::seed(std::uint64_t seedValue)
{
    // The seeding procedure of the PCG reference code: the stream selector must be odd.
    const std::uint64_t scrambled = mix(seedValue);
    m_increment = (mix(scrambled) << 1U) | 1U;
    m_state = 0;
    (void)nextBits();
    m_state += scrambled;
    (void)nextBits();
}

std::uint32_t ClockSeededRandomSource::nextBits()
{
    const std::uint64_t previous = m_state;
    m_state = previous * pcgMultiplier + m_increment;
    // The output is made from the state before the step; its top five bits choose the rotation.
    const auto xorShifted = static_cast<std::uint32_t>(((previous >> 18U) ^ previous) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(previous >> 59U);
    // The mask matters when `rotation` is 0: a shift by 32 would be undefined, and 32 & 31 makes
    // it 0.
    return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

float ClockSeededRandomSource::next()
{
    // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216, below 1. All 32
    // bits could round up to 1.
    constexpr float twoToMinus24 = 1.0F / 16777216.0F;
    return static_cast<float>(nextBits() >> 8U) * twoToMinus24;
}

} // namespace runtime
