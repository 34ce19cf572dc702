/*
 * Runs the checked arithmetic functions at the edges of their ranges, for 16-bit integers, singles
 * and doubles. Each row of the table wraps one call in a function, so the call happens inside the
 * test body and not while the table is built; an error is then raised where the body can catch it.
 * Rows come from two builders, one for calls that give a value and one for calls that raise, and
 * the body picks its branch by whether a value is expected.
 */
#include "TableRow.h"
#include <runtime/CheckedArithmetic.h>
#include <runtime/RuntimeError.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace {

using runtime::ErrorKind;

// Multiplying the largest value by 1 keeps it and by 2 passes it, which puts a row on each side of
// the edge.
constexpr double doubleMax = std::numeric_limits<double>::max();
constexpr float floatMax = std::numeric_limits<float>::max();

// One boundary case: the operation either gives `expected` or raises the error of `failure`.
struct BoundaryCase : testing_support::TableRow {
    // Results are widened to double so that one table holds all the types; 16-bit integers and
    // singles convert to it exactly.
    std::function<double()> operation;
    // A row sets either this or failure, not both. The body looks only at this one and reads
    // failure whenever it is empty.
    std::optional<double> expected;
    std::optional<ErrorKind> failure;
};

class CheckedArithmeticBoundary : public testing::TestWithParam<BoundaryCase> {};

TEST_P(CheckedArithmeticBoundary, fitsOrRaisesTheMatchingError)
{
    const BoundaryCase& boundary = GetParam();
    if (boundary.expected) {
        // Compared without a tolerance, since the rounding is part of what the rows pin down.
        EXPECT_EQ(boundary.operation(), *boundary.expected);
        return;
    }
    try {
        (void)boundary.operation();
        // FAIL records the failure and returns from the body. An exception of a type other than
        // RuntimeError is not caught below and fails the test by itself.
        FAIL() << "no error raised";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), *boundary.failure);
    }
}

// The inner braces fill the TableRow base. A value may fit only after rounding: 32766.5 goes to
// the even neighbour 32766.
BoundaryCase fits(const char* name, std::function<double()> operation, double expected)
{
    return {{name}, std::move(operation), expected, std::nullopt};
}

// The counterpart for errors: 32767.5 rounds to the even 32768, one past the largest 16-bit value,
// and so raises Overflow.
BoundaryCase raises(const char* name, std::function<double()> operation, ErrorKind failure)
{
    return {{name}, std::move(operation), std::nullopt, failure};
}

// Makes a 16-bit operand of an int literal. The rows pass values from -32768 to 32767, so the cast
// changes none of them.
std::int16_t i16(int value)
{
    return static_cast<std::int16_t>(value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pairs, CheckedArithmeticBoundary,
    testing::Values(
        fits("addLargestSum", [] { return runtime::addChecked(i16(32766), i16(1)); }, 32767),
        raises("addOnePastLargest", [] { return runtime::addChecked(i16(32767), i16(1)); },
               ErrorKind::Overflow),
        fits("addSmallestSum", [] { return runtime::addChecked(i16(-32767), i16(-1)); }, -32768),
        raises("addOneBelowSmallest", [] { return runtime::addChecked(i16(-32768), i16(-1)); },
               ErrorKind::Overflow),
        fits("incrementToLargest", [] { return runtime::incrementChecked(254); }, 255),
        raises("incrementPastLargest", [] { return runtime::incrementChecked(255); },
               ErrorKind::Overflow),
        fits("convertLargest", [] { return runtime::toInt16Checked(32767.0); }, 32767),
        raises("convertOnePastLargest", [] { return runtime::toInt16Checked(32768.0); },
               ErrorKind::Overflow),
        fits("convertSmallest", [] { return runtime::toInt16Checked(-32768.0); }, -32768),
        raises("convertOneBelowSmallest", [] { return runtime::toInt16Checked(-32769.0); },
               ErrorKind::Overflow),
        fits("convertRoundsHalfToEvenDown", [] { return runtime::toInt16Checked(32766.5); },
             32766),
        raises("convertRoundsHalfToEvenUp", [] { return runtime::toInt16Checked(32767.5); },
               ErrorKind::Overflow),
        raises("convertNotANumber", [] { return runtime::toInt16Checked(std::nan("")); },
               ErrorKind::Overflow),
        fits("multiplyToLargestDouble", [] { return runtime::multiplyChecked(doubleMax, 1.0); },
             doubleMax),
        raises("multiplyPastLargestDouble",
               [] { return runtime::multiplyChecked(doubleMax, 2.0); }, ErrorKind::FloatOverflow),
        fits("multiplyUnderflowIsNoError",
             [] { return runtime::multiplyChecked(1e-300, 1e-300); }, 0.0),
        raises("multiplyInfinityByZero",
               [] {
                   // Infinity times zero has no value in IEEE arithmetic and gives a NaN, hence
                   // the invalid operation and not an overflow.
                   return runtime::multiplyChecked(std::numeric_limits<double>::infinity(), 0.0);
               },
               ErrorKind::FloatInvalidOperation),
        fits("subtractToLowestDouble",
             [] { return runtime::subtractChecked(-doubleMax, 0.0); }, -doubleMax),
        raises("subtractPastLowestDouble",
               [] { return runtime::subtractChecked(-doubleMax, doubleMax); },
               ErrorKind::FloatOverflow),
        fits("divideByTwo", [] { return runtime::divideChecked(-7.0, 2.0); }, -3.5),
        raises("divideByZero", [] { return runtime::divideChecked(1.0, 0.0); },
               ErrorKind::FloatDivisionByZero),
        raises("divideZeroByZero", [] { return runtime::divideChecked(0.0, 0.0); },
               ErrorKind::FloatInvalidOperation),
        raises("dividePastLargestDouble", [] { return runtime::divideChecked(doubleMax, 0.5); },
               ErrorKind::FloatOverflow),
        fits("singleMultiplyToLargest",
             [] { return static_cast<double>(runtime::multiplyChecked(floatMax, 1.0F)); },
             static_cast<double>(floatMax)),
        raises("singleMultiplyPastLargest",
               [] { return static_cast<double>(runtime::multiplyChecked(floatMax, 2.0F)); },
               ErrorKind::FloatOverflow),
        // 4097^2 = 2^24 + 8193 is no single: the product must be rounded, ties to even.
        fits("singleMultiplyRoundsToSingle",
             [] { return static_cast<double>(runtime::multiplyChecked(4097.0F, 4097.0F)); },
             16785408.0)),
    testing_support::rowName);
// clang-format on

} // namespace
