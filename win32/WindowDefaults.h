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
// Which glyphs a face has does not hang on its size: faces are tried at one DPI.
inline constexpr unsigned dpiForChoosing = 96;

// The stepping window's controls: the system's own face for them where it has every sign the
// window shows (the floor's brackets among them), then others that may; under Wine, with only
// Liberation Sans standing in for the first three, DejaVu Sans has them.
inline constexpr const wchar_t* steppingFaces[] = {L"Segoe UI", L"Arial", L"Lucida Sans Unicode",
                                                   L"DejaVu Sans"};

} // namespace win32::defaults
