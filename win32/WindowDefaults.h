#pragma once

#include <cstdint>

// What the Win32 layer gives a window before the program changes anything: its face and its
// size of type. Its colours and its button's look are the form's (form/WindowLook.h).
namespace win32::defaults {

inline constexpr const wchar_t* programName = L"array-elements";
inline constexpr const char* programNameUtf8 = "array-elements";
// On every Windows. Under Wine, Liberation Sans (Debian's fonts-liberation2) stands in for it,
// with the same widths.
inline constexpr const wchar_t* face = L"Arial";
inline constexpr std::int16_t points = 10;

} // namespace win32::defaults
