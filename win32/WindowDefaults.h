#pragma once

#include "exercise/Color.h"
#include "form/WindowLook.h"

#include <cstdint>

// What the Win32 layer gives a window before the program changes anything: its face, and the
// form's colours and button look, the same as the Qt layer's. Colours are 0x00BBGGRR, as a
// COLORREF is.
namespace win32::defaults {

inline constexpr const wchar_t* programName = L"array-elements";
inline constexpr const char* programNameUtf8 = "array-elements";
// On every Windows. Under Wine, Liberation Sans (Debian's fonts-liberation2) stands in for it,
// with the same widths.
inline constexpr const wchar_t* face = L"Arial";
inline constexpr std::int16_t points = 10;

inline constexpr exercise::Color backgroundColor = form::look::backgroundColor;
inline constexpr exercise::Color textColor = form::look::textColor;
inline constexpr exercise::Color focusColor = form::look::focusColor;
inline constexpr int borderDarkness = form::look::borderDarkness;
inline constexpr int pressedDarkness = form::look::pressedDarkness;

} // namespace win32::defaults
