#pragma once

#include <cstdint>

// What one press can print: how many elements, the range they are drawn from, and so the range
// of the sums. The window sizes its face by it, so that the widest line a press can ever print
// fits in the client area as the window opens.
namespace exercise::printedRange {

inline constexpr int elementCount = 15;
inline constexpr std::int16_t lowestElement = -7;
inline constexpr std::int16_t highestElement = 20;

inline constexpr int lowestSum = lowestElement * elementCount;
inline constexpr int highestSum = highestElement * elementCount;

} // namespace exercise::printedRange
