#pragma once

#include <cstdint>
#include <string>

// How numbers look when printed. The program puts nothing of its own between printed items, so
// the form itself keeps neighbours apart: every number starts with a sign position (a space for
// a number that is not negative) and ends with one space. The text does not depend on the
// locale: a pupil in any locale sees the same digits.
namespace runtime {

// Plain decimal: 5 -> " 5 ", -7 -> "-7 ".
[[nodiscard]] std::string integerText(std::int16_t value);

// At most seven significant digits, the precision of the type. Whole numbers below 10^7 in
// magnitude are plain decimals; every other value takes the exponent form, as 3.2768E+19.
// Zero is " 0 " whatever its sign bit.
[[nodiscard]] std::string singleText(float value);

} // namespace runtime
