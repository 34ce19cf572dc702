/*
 * These tests pin down the range, the spread and the seeding of ClockSeededRandomSource. Those
 * that call seed() with a fixed number see the same sequence in every run. Those that call
 * reseed() either inject a clock that returns a chosen reading or use the default one, and compare
 * the first 15 values drawn after each reseed.
 */
#include <runtime/ClockSeededRandomSource.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Drawing moves the source on, so a second call without a seed between continues the sequence
// instead of repeating it.
std::vector<float> draw(runtime::ClockSeededRandomSource& random, int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.next());
    }
    return values;
}

TEST(ClockSeededRandomSource, everyValueLiesInZeroToOneExcludingOne)
{
    runtime::ClockSeededRandomSource random;
    random.seed(1);
    for (int i = 0; i < 1'000'000; ++i) {
        const float value = random.next();
        ASSERT_GE(value, 0.0F);
        ASSERT_LT(value, 1.0F);
    }
}

// The exercise maps r to floor(r * 28) - 7; every one of the 28 values must be equally likely.
TEST(ClockSeededRandomSource, elementValuesComeOutUniformly)
{
    runtime::ClockSeededRandomSource random;
    random.seed(20261220);
    constexpr int buckets = 28;
    constexpr int samples = 280'000;
    std::array<int, buckets> counts{};
    for (int i = 0; i < samples; ++i) {
        // With r below 1 the product stays below 28, so the index runs from 0 to 27. For r = 0.625
        // it is floor(17.5) = 17.
        const auto bucket = static_cast<std::size_t>(std::floor(random.next() * 28.0));
        // at() throws on an index past 27, so a value of 1 or more fails the test instead of
        // writing outside the array.
        ++counts.at(bucket);
    }
    // This is 280000 / 28 = 10000 per bucket. A bucket that holds 10100 then adds 100 * 100 /
    // 10000 = 1 to the sum.
    constexpr double expected = static_cast<double>(samples) / buckets;
    double chiSquare = 0;
    for (const int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 27 degrees of freedom: 55.48 is the 99.9th percentile.
    EXPECT_LT(chiSquare, 55.48);
}

TEST(ClockSeededRandomSource, aSeedRepeatsItsSequence)
{
    runtime::ClockSeededRandomSource first;
    runtime::ClockSeededRandomSource second;
    first.seed(7);
    second.seed(7);
    EXPECT_EQ(draw(first, 15), draw(second, 15));
}

TEST(ClockSeededRandomSource, twoReseedsOnTheSameClockReadingStartDifferentSequences)
{
    // The clock stands still, so the two sequences can differ only if a reseed takes in something
    // besides the reading.
    runtime::ClockSeededRandomSource random([] { return std::uint64_t{1'700'000'000}; });
    random.reseed();
    const std::vector<float> firstRun = draw(random, 15);
    random.reseed();
    EXPECT_NE(draw(random, 15), firstRun);
}

// So that two starts of the program draw different first arrays.
TEST(ClockSeededRandomSource, theClockReadingDecidesTheSequenceAReseedStarts)
{
    // Each call builds a fresh source, so nothing left from an earlier reseed can affect the
    // comparison and the reading is the one input that varies.
    const auto firstRunOn = [](std::uint64_t reading) {
        runtime::ClockSeededRandomSource random([reading] { return reading; });
        random.reseed();
        return draw(random, 15);
    };
    EXPECT_EQ(firstRunOn(1'700'000'000), firstRunOn(1'700'000'000));
    EXPECT_NE(firstRunOn(1'700'000'000), firstRunOn(1'700'000'001));
}

TEST(ClockSeededRandomSource, reseedsInImmediateSuccessionOnTheRealClockDiffer)
{
    runtime::ClockSeededRandomSource random;
    random.reseed();
    const std::vector<float> firstRun = draw(random, 15);
    random.reseed();
    EXPECT_NE(draw(random, 15), firstRun);
}

} // namespace
