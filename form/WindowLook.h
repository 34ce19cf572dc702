#pragma once

#include <exercise/Color.h>

#include <cstdint>

// How the window looks under every window layer, before the program changes anything: its
// colours and the face of a graphical button. The colours are fixed rather than taken from the
// desktop theme, because the program prints in fixed colours, black among them, that must stay
// readable on a dark theme too. Colours are 0x00BBGGRR.
namespace form::look {

// White, the paper the program's own colours are readable on: magenta, the faintest of them,
// still has 3.1:1 against it, the least large text needs.
inline constexpr exercise::Color backgroundColor{0xFFFFFF};
inline constexpr exercise::Color textColor{0x000000};
inline constexpr exercise::Color focusColor{0xA04C1A};

// A graphical button's face is flat in its back colour: its border is darker than the face by
// this factor in per cent (200 would halve each channel), its face while pressed a little.
inline constexpr int borderDarkness = 170;
inline constexpr int pressedDarkness = 120;

// A colour darker by `darkness` in per cent, as above: each channel divided by darkness / 100.
[[nodiscard]] constexpr exercise::Color darker(exercise::Color color, int darkness)
{
    const auto channel = [darkness](std::uint8_t value) {
        return static_cast<std::uint32_t>(value * 100 / darkness);
    };
    return {channel(color.red()) | channel(color.green()) << 8U | channel(color.blue()) << 16U};
}

} // namespace form::look
