#include "RecordingSurface.h"
#include "TableRow.h"
#include <exercise/ArrayExercise.h>
#include <runtime/RuntimeError.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using runtime::ErrorKind;
using testing_support::colorsOf;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;
using testing_support::RecordingSurface;
using testing_support::rowName;
using testing_support::TableRow;
using testing_support::textOf;
using testing_support::valuesOf;

constexpr std::size_t elementCount = 15;
constexpr std::size_t linesPerRun = 6;

RecordingSurface runOnce(const std::vector<float>& random)
{
    RecordingSurface surface;
    FixedRandomSource source(random);
    exercise::RunArrayExercise(surface, source);
    return surface;
}

std::string parityColors(const std::vector<int>& elements)
{
    std::string letters;
    for (const int element : elements) {
        letters.push_back(element % 2 == 0 ? 'B' : 'M');
    }
    return letters;
}

// The whole output of one run, as the window shows it.
TEST(RunArrayExercise, printsSixLinesOfTextInTheirColours)
{
    const RecordingSurface surface =
        runOnce(randomValuesFor({-7, 20, 0, 3, -4, 5, 12, -1, 8, 7, 2, 9, -6, 15, 1}));

    const std::string elements = " -7 20 0 3 -4 5 12 -1 8 7 2 9 -6 15 1";
    const std::vector<std::string> text = {
        elements,
        elements,
        "Сумма всех элементов = 64",
        "Сумма четных элементов = 32",
        "Произведение всех элементов = 0",
        "Произведение нечетных элементов = 99225",
    };
    const std::vector<std::string> colors = {
        "RRRRRRRRRRRRRRR", "MBBMBMBMBMBMBMM", "KK", "KK", "KK", "KK",
    };
    const auto lines = surface.lines();
    ASSERT_EQ(lines.size(), linesPerRun);
    for (std::size_t line = 0; line < linesPerRun; ++line) {
        EXPECT_EQ(textOf(lines[line]), text[line]) << "line " << line + 1;
        EXPECT_EQ(colorsOf(lines[line]), colors[line]) << "line " << line + 1;
    }
    for (const auto& entry : surface.printed) {
        EXPECT_TRUE(entry.bold);
        EXPECT_EQ(entry.points, 14);
    }
}

struct ResultCase : TableRow {
    std::vector<int> elements;
    int sumAll;
    int sumEven;
    float productAll;
    float productOdd;
};

class RunArrayExerciseResults : public testing::TestWithParam<ResultCase> {};

TEST_P(RunArrayExerciseResults, printsTheElementsByParityAndTheFourResults)
{
    const ResultCase& row = GetParam();
    const RecordingSurface surface = runOnce(randomValuesFor(row.elements));

    const auto lines = surface.lines();
    ASSERT_EQ(lines.size(), linesPerRun);
    EXPECT_EQ(valuesOf(lines[1]), row.elements);
    EXPECT_EQ(colorsOf(lines[1]), parityColors(row.elements));
    EXPECT_EQ(std::get<std::int16_t>(lines[2].at(1).item.value), row.sumAll);
    EXPECT_EQ(std::get<std::int16_t>(lines[3].at(1).item.value), row.sumEven);
    EXPECT_EQ(std::get<float>(lines[4].at(1).item.value), row.productAll);
    EXPECT_EQ(std::get<float>(lines[5].at(1).item.value), row.productOdd);
}

// The products below were worked out apart from the program, rounding to single precision after
// every step.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RunArrayExerciseResults,
    testing::Values(
        ResultCase{{"zeroIsEvenAndZeroesTheProduct"},
                   {3, 0, 5, -7, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                   13, 2, 0.0F, -105.0F},
        ResultCase{{"noOddElementLeavesTheOddProductAtOne"},
                   {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, -2, -4, -6, 2, 4},
                   104, 104, -1426902220800.0F, 1.0F},
        ResultCase{{"noEvenElementLeavesTheEvenSumAtZero"},
                   {-7, -5, -3, -1, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, -7},
                   77, 0, -481225867264.0F, -481225867264.0F},
        ResultCase{{"theEndsOfTheRange"},
                   {-7, 20, -7, 20, -7, 20, -7, 20, -7, 20, -7, 20, -7, 20, -7},
                   84, 140, 7378944940572672.0F, 5764801.0F},
        // Exactly 413772433938680531, which rounds once to 4.1377244E+17.
        ResultCase{{"productPastTwoToThe24IsTheStepwiseSingle"},
                   {19, 17, 13, 11, 19, 17, 13, 11, 19, 17, 13, 11, 19, 17, 13},
                   229, 0, 413772476372221952.0F, 413772476372221952.0F}),
    rowName);
// clang-format on

// floor(r * 28) - 7 with the product formed in double. The r are values a 24-bit generator
// gives: the two ends, both sides of a slot edge, a product that is a whole number, and every
// r whose product rounded to single precision would floor into the next element.
TEST(RunArrayExercise, elementIsTheFloorOfTheDoubleProduct)
{
    struct Draw {
        float r;
        int element;
    };
    // clang-format off
    const std::vector<Draw> draws = {
        {0.0F, -7},
        {std::nextafter(1.0F, 0.0F), 20},
        {0x1.24924p-5F, -7},  // 599186 * 2^-24: the product 0.99999952 still floors to 0
        {0x1.24926p-5F, -6},  // the next value, past the slot's edge
        {0.25F, 0},           // the product is exactly 7
        {0x1.924924p-2F, 3},
        {0x1.124924p-1F, 7},
        {0x1.492492p-1F, 10},
        {0x1.5b6db6p-1F, 11},
        {0x1.924924p-1F, 14},
        {0x1.a49248p-1F, 15},
        {0x1.c92492p-1F, 17},
        {0x1.db6db6p-1F, 18},
    };
    // clang-format on
    std::vector<float> random;
    std::vector<int> expected;
    for (const Draw& draw : draws) {
        random.push_back(draw.r);
        expected.push_back(draw.element);
    }
    random.resize(elementCount, 0.0F);
    expected.resize(elementCount, -7);

    const RecordingSurface surface = runOnce(random);

    EXPECT_EQ(valuesOf(surface.lines().at(0)), expected);
}

// A random source that breaks its contract (r far above 1) reaches elements, sums and products
// that no real run reaches. Each such run stops with the error at the step that fails, and how
// far it printed shows the order of the steps.
struct StoppedRun : TableRow {
    std::vector<int> elements;
    ErrorKind error;
    std::size_t stopsOnLine;       // 1: in the first pass, 2: in the second
    std::size_t printedOnThatLine; // elements printed on that line before the error
};

class RunArrayExerciseStops : public testing::TestWithParam<StoppedRun> {};

TEST_P(RunArrayExerciseStops, atTheFailingStepWithWhatCameBeforeStillPrinted)
{
    const StoppedRun& row = GetParam();
    RecordingSurface surface;
    FixedRandomSource random(randomValuesFor(row.elements));

    try {
        exercise::RunArrayExercise(surface, random);
        FAIL() << "no error raised";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), row.error);
    }

    const std::vector<int> before(row.elements.begin(),
                                  row.elements.begin() +
                                      static_cast<std::ptrdiff_t>(row.printedOnThatLine));
    const auto lines = surface.lines();
    ASSERT_EQ(lines.size(), row.stopsOnLine);
    if (row.stopsOnLine == 1) {
        EXPECT_EQ(valuesOf(lines[0]), before);
        EXPECT_EQ(colorsOf(lines[0]), std::string(before.size(), 'R'));
    } else {
        EXPECT_EQ(valuesOf(lines[0]), row.elements);
        EXPECT_EQ(valuesOf(lines[1]), before);
        EXPECT_EQ(colorsOf(lines[1]), parityColors(before));
    }
}

// 32767^8 is about 1.3E+36 and fits in single precision; one more factor near 32767 does not.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PastTheContract, RunArrayExerciseStops,
    testing::Values(
        StoppedRun{{"elementPast32767StopsTheFirstPass"},
                   {1, 2, 3, 32768},
                   ErrorKind::Overflow, 1, 3},
        StoppedRun{{"elementBelowMinus32768StopsTheFirstPass"},
                   {1, 2, 3, 4, 5, -32769},
                   ErrorKind::Overflow, 1, 5},
        // SumAll overflows on an even element: it is added before the element is printed.
        StoppedRun{{"sumAllOverflowsBeforeThePrint"},
                   {20001, 20000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   ErrorKind::Overflow, 2, 1},
        // SumAll stays at 19999; SumEven overflows after its element is printed.
        StoppedRun{{"sumEvenOverflowsAfterThePrint"},
                   {20000, -20001, 20000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   ErrorKind::Overflow, 2, 3},
        // ProductAll is multiplied after an even element is printed...
        StoppedRun{{"productAllOverflowsAfterAnEvenElementIsPrinted"},
                   {32767, -32767, 32767, -32767, 32767, -32767, 32767, -32767, 32766,
                    0, 0, 0, 0, 0, 0},
                   ErrorKind::FloatOverflow, 2, 9},
        // ...and before an odd one is.
        StoppedRun{{"productAllOverflowsBeforeAnOddElementIsPrinted"},
                   {32767, -32767, 32767, -32767, 32767, -32767, 32767, -32767, 32767,
                    0, 0, 0, 0, 0, 0},
                   ErrorKind::FloatOverflow, 2, 8},
        // The leading 0 holds ProductAll at 0; ProductOdd overflows after its element is printed.
        StoppedRun{{"productOddOverflowsAfterThePrint"},
                   {0, 32767, -32767, 32767, -32767, 32767, -32767, 32767, -32767, 32767,
                    0, 0, 0, 0, 0},
                   ErrorKind::FloatOverflow, 2, 10}),
    rowName);
// clang-format on

TEST(RunArrayExercise, twoRunsDrawTwoArraysOneBlockUnderTheOther)
{
    const std::vector<int> first = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::vector<int> second = {0, -7, 20, 0, -7, 20, 0, -7, 20, 0, -7, 20, 0, -7, 20};
    std::vector<float> values = randomValuesFor(first);
    const std::vector<float> secondValues = randomValuesFor(second);
    values.insert(values.end(), secondValues.begin(), secondValues.end());
    RecordingSurface surface;
    FixedRandomSource random(values);

    exercise::RunArrayExercise(surface, random);
    const auto firstBlock = surface.lines();
    exercise::RunArrayExercise(surface, random);

    EXPECT_EQ(random.reseeds, 2);
    const auto lines = surface.lines();
    ASSERT_EQ(lines.size(), 2 * linesPerRun);
    for (std::size_t line = 0; line < linesPerRun; ++line) {
        EXPECT_EQ(textOf(lines[line]), textOf(firstBlock.at(line))) << "line " << line + 1;
    }
    EXPECT_EQ(valuesOf(lines[0]), first);
    EXPECT_EQ(valuesOf(lines[linesPerRun]), second);
    EXPECT_EQ(valuesOf(lines[linesPerRun + 1]), second);
}

// What the surface was left with, by the run before or by anything else, does not carry into
// a run: each sets bold, 14 points and red before it prints.
TEST(RunArrayExercise, everyRunSetsItsOwnLookWhateverTheSurfaceWasLeftWith)
{
    const std::vector<float> values = randomValuesFor(std::vector<int>(2 * elementCount, 1));
    RecordingSurface surface;
    FixedRandomSource random(values);

    exercise::RunArrayExercise(surface, random);
    ASSERT_EQ(surface.color.value, 0x000000U);
    surface.setFontBold(false);
    surface.setFontSize(8);
    const std::size_t firstRunItems = surface.printed.size();
    exercise::RunArrayExercise(surface, random);

    EXPECT_EQ(colorsOf(surface.lines().at(linesPerRun)), std::string(elementCount, 'R'));
    for (std::size_t at = firstRunItems; at < surface.printed.size(); ++at) {
        EXPECT_TRUE(surface.printed[at].bold) << "item " << at;
        EXPECT_EQ(surface.printed[at].points, 14) << "item " << at;
    }
}

// What a watcher hears of a run: each step once it is done, with the variables as it left them.
class StepLog final : public exercise::ExerciseObserver {
public:
    explicit StepLog(const RecordingSurface& surface)
        : m_surface(surface)
    {
    }

    void stepDone(exercise::ExerciseStep step, const exercise::ExerciseVariables& run) override
    {
        using exercise::ExerciseStep;
        const char* letter = "?";
        switch (step) {
        case ExerciseStep::Reseed:
            letter = "S";
            break;
        case ExerciseStep::MakeArray:
            letter = "A";
            break;
        case ExerciseStep::SetLook:
            letter = "L";
            break;
        case ExerciseStep::DrawElement:
            letter = "d";
            break;
        case ExerciseStep::EndFirstLine:
            letter = "|";
            break;
        case ExerciseStep::SetTotals:
            letter = "T";
            break;
        case ExerciseStep::AddToSumAll:
            letter = "+";
            break;
        case ExerciseStep::TestParity:
            letter = run.lastTestFoundEven ? "e" : "o";
            break;
        case ExerciseStep::PrintEven:
            letter = "B";
            break;
        case ExerciseStep::AddToSumEven:
            letter = "E";
            break;
        case ExerciseStep::MultiplyProductAll:
            letter = "x";
            break;
        case ExerciseStep::PrintOdd:
            letter = "M";
            break;
        case ExerciseStep::MultiplyProductOdd:
            letter = "O";
            break;
        case ExerciseStep::EndSecondLine:
            letter = "|";
            break;
        case ExerciseStep::SetBlack:
            letter = "K";
            break;
        case ExerciseStep::PrintSumAll:
        case ExerciseStep::PrintSumEven:
        case ExerciseStep::PrintProductAll:
        case ExerciseStep::PrintProductOdd:
            letter = "r";
            break;
        case ExerciseStep::ReleaseArray:
            letter = ".";
            break;
        }
        steps += letter;
        printedAtStep.push_back(m_surface.printed.size());
        sumAllAtStep.push_back(run.SumAll);
        productOddAtStep.push_back(run.ProductOdd);
    }

    std::string steps;
    std::vector<std::size_t> printedAtStep;
    std::vector<int> sumAllAtStep;
    std::vector<float> productOddAtStep;

private:
    const RecordingSurface& m_surface;
};

TEST(RunArrayExercise, aWatchedRunTellsEachStepOnceItIsDone)
{
    const std::vector<int> elements = {4, -3, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    RecordingSurface surface;
    StepLog log(surface);
    FixedRandomSource source(randomValuesFor(elements));
    exercise::RunArrayExercise(surface, source, log);

    EXPECT_EQ(log.steps, "SAL" + std::string(15, 'd') + "|T" +
                             "+eBEx+oxMO+eBEx+oxMO+eBEx+oxMO+eBEx+oxMO+eBEx+oxMO+eBEx+oxMO"
                             "+eBEx+oxMO+eBEx" +
                             "|K" + "rrrr" + ".");
    // Each draw is told once its element is printed; the sum once the element is added.
    EXPECT_EQ(log.printedAtStep[3], 1U);
    EXPECT_EQ(log.printedAtStep[17], 15U);
    EXPECT_EQ(log.sumAllAtStep[20], 4);
    EXPECT_EQ(log.sumAllAtStep[25], 1);
    EXPECT_EQ(log.productOddAtStep[29], -3.0F);
    // Watched or not, a run prints the same.
    EXPECT_EQ(textOf(surface.lines()[5]), textOf(runOnce(randomValuesFor(elements)).lines()[5]));
}

} // namespace
