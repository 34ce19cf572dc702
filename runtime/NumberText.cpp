#include <runtime/NumberText.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace runtime {
namespace {

constexpr float plainLimit = 1.0e7F;

// libc++ has std::to_chars for float only from version 14 on; emscripten's before that (Debian
// 12's) formats the exponent form through the C library instead.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define ARRAY_ELEMENTS_FLOAT_TO_CHARS_MISSING 1
#endif

std::string signedText(bool negative, std::string_view magnitude)
{
    std::string text;
    text.reserve(magnitude.size() + 2);
    text.push_back(' ');
    if (negative) {
        text.push_back('-');
    }
    text.append(magnitude);
    return text;
}

// "3.276800e+19" -> "3.2768E+19": the mantissa loses its trailing zeros, the exponent keeps its
// sign and at least two digits.
std::string_view tidyExponentForm(char* first, char* last)
{
    std::string_view text(first, static_cast<std::size_t>(last - first));
    const std::size_t exponentAt = text.find('e');
    std::size_t mantissaEnd = exponentAt;
    while (text[mantissaEnd - 1] == '0') {
        --mantissaEnd;
    }
    if (text[mantissaEnd - 1] == '.') {
        --mantissaEnd;
    }
    char* out = first + mantissaEnd;
    *out++ = 'E';
    for (std::size_t at = exponentAt + 1; at < text.size(); ++at) {
        *out++ = text[at];
    }
    return {first, static_cast<std::size_t>(out - first)};
}

} // namespace

std::string integerText(std::int16_t value)
{
    std::array<char, 8> digits{};
    const int magnitude = value < 0 ? -value : value;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    return signedText(value < 0,
                      {digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
}

std::string singleText(float value)
{
    if (std::isnan(value)) {
        return signedText(false, "NaN");
    }
    const bool negative = std::signbit(value) && value != 0.0F;
    const float magnitude = std::fabs(value);
    if (std::isinf(magnitude)) {
        return signedText(negative, "Inf");
    }
    std::array<char, 32> digits{};
    char* const first = digits.data();
    char* const last = digits.data() + digits.size();
    if (magnitude < plainLimit && std::trunc(magnitude) == magnitude) {
        const auto result = std::to_chars(first, last, static_cast<std::int32_t>(magnitude));
        return signedText(negative, {first, static_cast<std::size_t>(result.ptr - first)});
    }
#ifdef ARRAY_ELEMENTS_FLOAT_TO_CHARS_MISSING
    return singleTextByPrintf(value);
#else
    const auto result = std::to_chars(first, last, magnitude, std::chars_format::scientific, 6);
    return signedText(negative, tidyExponentForm(first, result.ptr));
#endif
}

std::string singleTextByPrintf(float value)
{
    if (std::isnan(value) || std::isinf(value)) {
        return singleText(value);
    }
    const bool negative = std::signbit(value) && value != 0.0F;
    const float magnitude = std::fabs(value);
    if (magnitude < plainLimit && std::trunc(magnitude) == magnitude) {
        return singleText(value);
    }
    // A float widens to a double exactly, and the C library rounds that exact value to seven
    // significant digits, ties to even, as to_chars rounds the float itself: the same digits.
    std::array<char, 32> digits{};
    const int length =
        std::snprintf(digits.data(), digits.size(), "%.6e", static_cast<double>(magnitude));
    return signedText(negative, tidyExponentForm(digits.data(), digits.data() + length));
}

} // namespace runtime
