#include "exercise/ArrayExercise.h"
#include "RecordingSurface.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using exercise::Color;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;
using testing_support::RecordingSurface;

constexpr Color red{0x0000FF};
constexpr Color blue{0xFF0000};
constexpr Color magenta{0xFF00FF};
constexpr Color black{0x000000};

std::vector<int> valuesOf(const std::vector<RecordingSurface::PrintedItem>& line)
{
    std::vector<int> values;
    for (const auto& entry : line) {
        values.push_back(std::get<std::int16_t>(entry.item.value));
    }
    return values;
}

TEST(RunArrayExercise, drivesTheSurfaceCallByCall)
{
    RecordingSurface surface;
    FixedRandomSource random(randomValuesFor({-7, 20, 0, 3, -4, 5, 12, -1, 8, 7, 2, 9, -6, 15, 1}));

    exercise::RunArrayExercise(surface, random);

    EXPECT_EQ(random.reseeds, 1);
    // clang-format off
    const std::vector<std::string> expected = {
        "bold true", "size 14", "color 0000FF",
        "print -7 stay", "print 20 stay", "print 0 stay", "print 3 stay", "print -4 stay",
        "print 5 stay", "print 12 stay", "print -1 stay", "print 8 stay", "print 7 stay",
        "print 2 stay", "print 9 stay", "print -6 stay", "print 15 stay", "print 1 stay",
        "print nothing end",
        "color FF00FF", "print -7 stay",
        "color FF0000", "print 20 stay",
        "color FF0000", "print 0 stay",
        "color FF00FF", "print 3 stay",
        "color FF0000", "print -4 stay",
        "color FF00FF", "print 5 stay",
        "color FF0000", "print 12 stay",
        "color FF00FF", "print -1 stay",
        "color FF0000", "print 8 stay",
        "color FF00FF", "print 7 stay",
        "color FF0000", "print 2 stay",
        "color FF00FF", "print 9 stay",
        "color FF0000", "print -6 stay",
        "color FF00FF", "print 15 stay",
        "color FF00FF", "print 1 stay",
        "print nothing end",
        "color 000000",
        "print \"Сумма всех элементов =\" stay, 64 end",
        "print \"Сумма четных элементов =\" stay, 32 end",
        "print \"Произведение всех элементов =\" stay, 0f end",
        "print \"Произведение нечетных элементов =\" stay, 99225f end",
    };
    // clang-format on
    EXPECT_EQ(surface.calls, expected);
}

struct RunCase {
    const char* name;
    std::vector<float> random;
    std::vector<int> elements;
    int sumAll;
    int sumEven;
    float productAll;
    float productOdd;
};

void PrintTo(const RunCase& runCase, std::ostream* out)
{
    *out << runCase.name;
}

class RunArrayExerciseCases : public testing::TestWithParam<RunCase> {};

// Each run prints six lines in the bold 14-point font: the elements in red, the elements by
// parity, then the four labelled results in black.
TEST_P(RunArrayExerciseCases, printsSixLinesWithTheirResults)
{
    const RunCase& run = GetParam();
    RecordingSurface surface;
    FixedRandomSource random(run.random);

    exercise::RunArrayExercise(surface, random);

    const auto lines = surface.lines();
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(valuesOf(lines[0]), run.elements);
    EXPECT_EQ(valuesOf(lines[1]), run.elements);
    for (std::size_t i = 0; i < run.elements.size(); ++i) {
        EXPECT_EQ(lines[0][i].color, red) << "line 1, element " << i + 1;
        const Color parity = run.elements[i] % 2 == 0 ? blue : magenta;
        EXPECT_EQ(lines[1][i].color, parity) << "line 2, element " << i + 1;
    }
    for (const auto& entry : surface.printed) {
        EXPECT_TRUE(entry.bold);
        EXPECT_EQ(entry.points, 14);
    }
    for (std::size_t line = 2; line < 6; ++line) {
        ASSERT_EQ(lines[line].size(), 2U);
        EXPECT_EQ(lines[line][0].color, black);
        EXPECT_EQ(lines[line][1].color, black);
    }
    EXPECT_EQ(std::get<std::int16_t>(lines[2][1].item.value), run.sumAll);
    EXPECT_EQ(std::get<std::int16_t>(lines[3][1].item.value), run.sumEven);
    EXPECT_EQ(std::get<float>(lines[4][1].item.value), run.productAll);
    EXPECT_EQ(std::get<float>(lines[5][1].item.value), run.productOdd);
}

// The products below were worked out apart from the program, rounding to single precision after
// every step.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RunArrayExerciseCases,
    testing::Values(
        RunCase{"zeroIsEvenAndZeroesTheProduct",
                randomValuesFor({3, 0, 5, -7, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                {3, 0, 5, -7, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                13,
                2,
                0.0F,
                -105.0F},
        RunCase{"noOddElementLeavesTheOddProductAtOne",
                randomValuesFor({2, 4, 6, 8, 10, 12, 14, 16, 18, 20, -2, -4, -6, 2, 4}),
                {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, -2, -4, -6, 2, 4},
                104,
                104,
                -1426902220800.0F,
                1.0F},
        RunCase{"noEvenElementLeavesTheEvenSumAtZero",
                randomValuesFor({-7, -5, -3, -1, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, -7}),
                {-7, -5, -3, -1, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, -7},
                77,
                0,
                -481225867264.0F,
                -481225867264.0F},
        RunCase{"smallestAndLargestRandomValuesGiveTheEnds",
                {0.0F, std::nextafter(1.0F, 0.0F), 0.0F, std::nextafter(1.0F, 0.0F), 0.0F,
                 std::nextafter(1.0F, 0.0F), 0.0F, std::nextafter(1.0F, 0.0F), 0.0F,
                 std::nextafter(1.0F, 0.0F), 0.0F, std::nextafter(1.0F, 0.0F), 0.0F,
                 std::nextafter(1.0F, 0.0F), 0.0F},
                {-7, 20, -7, 20, -7, 20, -7, 20, -7, 20, -7, 20, -7, 20, -7},
                84,
                140,
                7378944940572672.0F,
                5764801.0F},
        RunCase{"productPastTwoToThe24IsTheStepwiseSingle",
                randomValuesFor({19, 17, 13, 11, 19, 17, 13, 11, 19, 17, 13, 11, 19, 17, 13}),
                {19, 17, 13, 11, 19, 17, 13, 11, 19, 17, 13, 11, 19, 17, 13},
                229,
                0,
                // Exactly 413772433938680531, which rounds once to 4.1377244E+17.
                413772476372221952.0F,
                413772476372221952.0F}),
    [](const testing::TestParamInfo<RunCase>& row) { return std::string(row.param.name); });

TEST(RunArrayExercise, lineOneIsRedAgainAfterARunThatEndedInBlack)
{
    RecordingSurface surface;
    std::vector<float> values =
        randomValuesFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    const std::vector<float> second =
        randomValuesFor({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    values.insert(values.end(), second.begin(), second.end());
    FixedRandomSource random(values);

    exercise::RunArrayExercise(surface, random);
    ASSERT_EQ(surface.color, black);
    exercise::RunArrayExercise(surface, random);

    EXPECT_EQ(random.reseeds, 2);
    const auto lines = surface.lines();
    ASSERT_EQ(lines.size(), 12U);
    EXPECT_EQ(valuesOf(lines[6]), std::vector<int>(15, 0));
    for (const auto& entry : lines[6]) {
        EXPECT_EQ(entry.color, red);
    }
}

TEST(RunArrayExercise, aValueOutsideTheRandomContractStopsTheRunAtThatElement)
{
    RecordingSurface surface;
    std::vector<float> values = randomValuesFor({1, 2, 3});
    values.push_back(5000.0F);
    FixedRandomSource random(values);

    try {
        exercise::RunArrayExercise(surface, random);
        FAIL() << "no error raised";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::Overflow);
    }
    const std::vector<std::string> expected = {"bold true",    "size 14",      "color 0000FF",
                                               "print 1 stay", "print 2 stay", "print 3 stay"};
    EXPECT_EQ(surface.calls, expected);
}

} // namespace
