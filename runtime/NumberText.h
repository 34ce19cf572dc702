#pragma once

#include <cstdint>
#include <string>

// How numbers look when printed. The program puts nothing of its own between printed items, so
// the form itself keeps neighbours apart: every number starts with one space, and a negative
// number's minus sign follows that space. So consecutive numbers never touch, and neither does a
// label's "=" and the value after it, whatever its sign ("= -3.2768E+19", not "=-3.2768E+19").
// The text does not depend on the locale: a pupil in any locale sees the same digits.
namespace runtime {

// Plain decimal: 5 -> " 5", -7 -> " -7".
[[nodiscard]] std::string integerText(std::int16_t value);

// At most seven significant digits, the precision of the type. Whole numbers below 10^7 in
// magnitude are plain decimals; every other value takes the exponent form, as 3.2768E+19.
// Zero is " 0" whatever its sign bit.
[[nodiscard]] std::string singleText(float value);

// The same text as singleText, its exponent form made by the C library's formatting: what
// singleText falls back on where the standard library cannot format a float itself. Declared
// here so that a test can hold the two against each other where both are there.
[[nodiscard]] std::string singleTextByPrintf(float value);

} // namespace runtime
