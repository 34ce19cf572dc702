/*
 * Turns bytes into UTF-16 one at a time, each giving exactly one code unit, so an offset in the
 * text is also the offset in the bytes. toUnicode() answers 0 for a byte that is not text, and the
 * loop ends at the first such byte, keeping what was decoded before it.
 */
#include <form/Windows1251.h>

#include <array>
#include <cstdint>

namespace form {
namespace {

// Zero is free to serve as the mark because byte 0x00 is itself refused as a control character.
constexpr char16_t undefined = 0;

// 0x80..0xBF, with 0 where the code page defines nothing (0x98); from 0xC0 on the letters А..я
// follow in order from U+0410.
constexpr std::array<char16_t, 64> upperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

char16_t toUnicode(std::uint8_t byte)
{
    // Tab, carriage return and line feed fall here too, so decoding stops at a line break.
    if (byte < 0x20 || byte == 0x7F) {
        return undefined;
    }
    if (byte < 0x80) {
        return byte;
    }
    if (byte < 0xC0) {
        return upperHalf[byte - 0x80U];
    }
    // 0xFF gives 0x0410 + 0x3F = U+044F, the last letter.
    return static_cast<char16_t>(0x0410 + (byte - 0xC0));
}

} // namespace

DecodedText decodeWindows1251(std::string_view bytes)
{
    DecodedText decoded;
    decoded.text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char16_t unit = toUnicode(static_cast<std::uint8_t>(bytes[at]));
        if (unit == undefined) {
            decoded.badByteAt = at;
            return decoded;
        }
        decoded.text.push_back(unit);
    }
    return decoded;
}

} // namespace form
