/*
 * Constants that a run sets on its surface and that the handler's preview reuses, so both name the
 * same font and labels.
 */
#pragma once

#include <exercise/Color.h>

#include <cstdint>
#include <string_view>

// How the exercise's output looks: its colours, its font and its labels.
namespace exercise::look {

// The low byte is red, so 0x0000FF is pure red and 0xFF0000 below it pure blue.
inline constexpr Color red{0x0000FF};
inline constexpr Color blue{0xFF0000};
inline constexpr Color magenta{0xFF00FF};
inline constexpr Color black{0x000000};

inline constexpr bool fontBold = true;
inline constexpr std::int16_t fontPoints = 14;

inline constexpr std::u16string_view sumAllLabel = u"Сумма всех элементов =";
inline constexpr std::u16string_view sumEvenLabel = u"Сумма четных элементов =";
inline constexpr std::u16string_view productAllLabel = u"Произведение всех элементов =";
inline constexpr std::u16string_view productOddLabel = u"Произведение нечетных элементов =";

} // namespace exercise::look
