/*
 * Undoes the gamma of each channel, weights the three into a luminance from 0 to 1, and compares
 * the two colours by the lighter over the darker.
 */
#include "ColorContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace testing_support {
namespace {

// An sRGB channel undone to linear light.
double linear(std::uint8_t channel)
{
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(exercise::Color color)
{
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) +
           0.0722 * linear(color.blue());
}

} // namespace

double contrastRatio(exercise::Color first, exercise::Color second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Max and min make the argument order irrelevant; the 0.05 keeps black from dividing by zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace testing_support
