#pragma once

#include <cstdint>

namespace exercise {

// A colour as the window description and the exercise write it: 0x00BBGGRR, red in the low byte.
struct Color {
    std::uint32_t value = 0;

    [[nodiscard]] constexpr std::uint8_t red() const { return channel(0); }
    [[nodiscard]] constexpr std::uint8_t green() const { return channel(8); }
    [[nodiscard]] constexpr std::uint8_t blue() const { return channel(16); }

    friend constexpr bool operator==(Color, Color) = default;

private:
    [[nodiscard]] constexpr std::uint8_t channel(unsigned shift) const
    {
        return static_cast<std::uint8_t>((value >> shift) & 0xFFU);
    }
};

} // namespace exercise
