#pragma once

#include <cstdint>

// Arithmetic that never wraps or goes quietly non-finite: a result that does not fit its type
// raises RuntimeError at the operation itself. An inexact or underflowing floating-point result
// is an ordinary result, not an error.
namespace runtime {

[[nodiscard]] std::int16_t addChecked(std::int16_t left, std::int16_t right);
[[nodiscard]] std::uint8_t incrementChecked(std::uint8_t counter);

// Rounds to the nearest whole number, ties to even, and raises Overflow when that lies outside
// the signed 16-bit range or the value is not a number at all.
[[nodiscard]] std::int16_t toInt16Checked(double value);

[[nodiscard]] double multiplyChecked(double left, double right);
[[nodiscard]] double subtractChecked(double left, double right);
[[nodiscard]] double divideChecked(double dividend, double divisor);
// Single precision throughout: the product is rounded to float before it is tested.
[[nodiscard]] float multiplyChecked(float left, float right);

} // namespace runtime
