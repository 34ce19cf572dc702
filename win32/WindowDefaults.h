#pragma once

#include "exercise/Color.h"

#include <cstdint>

// What the Win32 layer gives a window before the program changes anything: its face, colours
// and button look, the same as the Qt layer's. The colours are fixed rather than taken from the
// desktop theme, because the program prints in fixed colours, black among them, that must stay
// readable on a dark or high-contrast theme too. Colours are COLORREFs: 0x00BBGGRR.
namespace win32::defaults {

inline constexpr const wchar_t* programName = L"array-elements";
inline constexpr const char* programNameUtf8 = "array-elements";
// On every Windows. Under Wine, Liberation Sans (Debian's fonts-liberation2) stands in for it,
// with the same widths.
inline constexpr const wchar_t* face = L"Arial";
inline constexpr std::int16_t points = 10;

inline constexpr exercise::Color backgroundColor{0xF0F0F0};
inline constexpr exercise::Color textColor{0x000000};
inline constexpr exercise::Color focusColor{0xA04C1A};

// How much darker than a graphical button's face its border is, and its face while pressed, in
// per cent: 200 would halve each channel.
inline constexpr int borderDarkness = 170;
inline constexpr int pressedDarkness = 120;

} // namespace win32::defaults
