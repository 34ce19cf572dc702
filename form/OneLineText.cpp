/*
 * Rewrites bytes that claim to be UTF-8 as one line of well-formed UTF-8, in a single pass: a code
 * point is decoded off the front, swapped for "?" if it would break the line, and encoded again.
 * Each decoding takes at least one byte, which is what ends the loop, and a failed one takes
 * exactly one, so decoding resumes at the very next byte.
 */
#include <form/OneLineText.h>

#include <cstdint>

namespace form {
namespace {

constexpr char32_t replacement = U'\uFFFD';

// The code point at the front of `text`, taken off it; a byte that starts no well-formed
// sequence (an overlong form, a surrogate, past U+10FFFF, cut short) is one U+FFFD.
char32_t takeCodePoint(std::string_view& text)
{
    // The lead byte is read before any length check, so the view must not be empty; the caller's
    // loop condition sees to that.
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The least value that needs the sequence's length. A result below it is an overlong form: C0
    // 80 decodes to 0, below 0x80.
    char32_t smallest = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        codePoint = lead & 0x1FU;
        smallest = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        codePoint = lead & 0x0FU;
        smallest = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        codePoint = lead & 0x07U;
        smallest = 0x10000;
    } else {
        text.remove_prefix(1);
        return replacement;
    }
    // Has to come before the loop, which would otherwise read past the end of the view.
    if (text.size() < length) {
        text.remove_prefix(1);
        return replacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (std::size_t at = 1; at < length; ++at) {
        if ((byte(at) & 0xC0U) != 0x80U) {
            text.remove_prefix(1);
            return replacement;
        }
        codePoint = codePoint << 6U | (byte(at) & 0x3FU);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        text.remove_prefix(1);
        return replacement;
    }
    text.remove_prefix(length);
    return codePoint;
}

bool breaksTheLine(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x2028 ||
           codePoint == 0x2029 || (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    const auto put = [&](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    const auto value = static_cast<std::uint32_t>(codePoint);
    if (value < 0x80) {
        put(value);
    } else if (value < 0x800) {
        put(0xC0U | value >> 6U);
        put(0x80U | (value & 0x3FU));
    } else if (value < 0x10000) {
        put(0xE0U | value >> 12U);
        put(0x80U | (value >> 6U & 0x3FU));
        put(0x80U | (value & 0x3FU));
    } else {
        put(0xF0U | value >> 18U);
        put(0x80U | (value >> 12U & 0x3FU));
        put(0x80U | (value >> 6U & 0x3FU));
        put(0x80U | (value & 0x3FU));
    }
}

} // namespace

std::string oneLineText(std::string_view utf8, std::size_t characters)
{
    std::string shown;
    for (std::size_t count = 0; !utf8.empty(); ++count) {
        // Reached only while input remains, so a text of exactly `characters` code points gets no
        // ellipsis: with a limit of 2, "ab" stays and "abc" becomes "ab…".
        if (count == characters) {
            shown += "…";
            break;
        }
        const char32_t codePoint = takeCodePoint(utf8);
        appendUtf8(shown, breaksTheLine(codePoint) ? U'?' : codePoint);
    }
    return shown;
}

} // namespace form
