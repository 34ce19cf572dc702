/*
 * Carries out each operation and throws RuntimeError when the result cannot be used, so a caller
 * gets either a good value or an exception. Integer sums are tested by compiler builtins,
 * floating-point results by checkedFloatResult() once they are computed.
 */
#include <runtime/CheckedArithmetic.h>

#include <runtime/RuntimeError.h>

#include <cmath>
#include <limits>

namespace runtime {
namespace {

template <typename Float>
Float checkedFloatResult(Float result)
{
    // Tested first, because isfinite() is false for NaN as well and would report it as an
    // overflow.
    if (std::isnan(result)) {
        throw RuntimeError(ErrorKind::FloatInvalidOperation);
    }
    if (!std::isfinite(result)) {
        throw RuntimeError(ErrorKind::FloatOverflow);
    }
    return result;
}

} // namespace

std::int16_t addChecked(std::int16_t left, std::int16_t right)
{
    std::int16_t sum = 0;
    // The builtin tests the exact sum against the type of `sum`. A plain addition would be done in
    // int and cut down silently when stored: 32767 + 1 would become -32768.
    if (__builtin_add_overflow(left, right, &sum)) {
        throw RuntimeError(ErrorKind::Overflow);
    }
    return sum;
}

std::uint8_t incrementChecked(std::uint8_t counter)
{
    std::uint8_t next = 0;
    if (__builtin_add_overflow(counter, std::uint8_t{1}, &next)) {
        throw RuntimeError(ErrorKind::Overflow);
    }
    return next;
}

std::int16_t toInt16Checked(double value)
{
    // nearbyint rounds in the default mode, to nearest with ties to even.
    const double whole = std::nearbyint(value);
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    // Written as a negation so that NaN, for which both comparisons are false, is refused too. The
    // rounded value is what counts: 32767.4 passes as 32767, while 32767.5 rounds to 32768 and
    // raises.
    if (!(whole >= lowest && whole <= highest)) {
        throw RuntimeError(ErrorKind::Overflow);
    }
    return static_cast<std::int16_t>(whole);
}

double multiplyChecked(double left, double right)
{
    return checkedFloatResult(left * right);
}

double subtractChecked(double left, double right)
{
    return checkedFloatResult(left - right);
}

double divideChecked(double dividend, double divisor)
{
    // Caught before dividing, since 1 / 0 gives an infinity that would pass for an overflow.
    // Negative zero compares equal and is caught too.
    if (divisor == 0.0) {
        throw RuntimeError(dividend == 0.0 || std::isnan(dividend)
                               ? ErrorKind::FloatInvalidOperation
                               : ErrorKind::FloatDivisionByZero);
    }
    return checkedFloatResult(dividend / divisor);
}

float multiplyChecked(float left, float right)
{
    return checkedFloatResult(left * right);
}

} // namespace runtime
