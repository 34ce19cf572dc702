#pragma once

#include "exercise/Color.h"

#include <cstdint>

// What the Win32 layer gives a window before the program changes anything: its face, colours
// and frame. They match the Linux build's, fixed rather than taken from the desktop theme,
// because the program prints in fixed colours, black among them, that must stay readable on a
// dark or high-contrast theme too.
namespace win32::look {

inline constexpr const wchar_t* programName = L"array-elements";
inline constexpr const char* programNameUtf8 = "array-elements";
// On every Windows; under Wine, Liberation Sans stands in for it with the same metrics.
inline constexpr const wchar_t* defaultFace = L"Arial";
inline constexpr std::int16_t defaultPoints = 10;

// 0x00BBGGRR, as a COLORREF is.
inline constexpr exercise::Color backgroundColor{0xF0F0F0};
inline constexpr exercise::Color textColor{0x000000};
inline constexpr exercise::Color focusColor{0xA04C1A};

// How much darker a graphical button's border is than its face, and its face while pressed, in
// per cent as the Linux build's style sheet darkens them.
inline constexpr int borderDarkening = 170;
inline constexpr int pressedDarkening = 120;

} // namespace win32::look
