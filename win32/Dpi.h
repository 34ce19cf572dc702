#pragma once

#include <windows.h>

// Dots per inch as the window system gives them for each window. The program is per-monitor DPI
// aware: it lays out its window in twips at the DPI of the monitor the window is on, so that 15
// twips make one pixel at 96 dpi and everything grows with the monitor's scale above that.
//
// The calls that tell a window's own DPI came with Windows 10. On an older Windows the program
// still starts, and takes the DPI of the whole screen instead.
namespace win32::dpi {

inline constexpr UINT standard = 96;

[[nodiscard]] UINT ofWindow(HWND window);
// The DPI a window created now is most likely to get: that of the primary monitor.
[[nodiscard]] UINT ofSystem();

// The window rectangle whose client area is `client`, for a window of this style at this DPI.
[[nodiscard]] RECT windowRectFor(RECT client, DWORD style, DWORD extendedStyle, UINT dpi);

// The width of a vertical scroll bar in `window`, at its DPI.
[[nodiscard]] int scrollBarWidth(HWND window);

// Twips at this DPI, rounded to the nearest pixel.
[[nodiscard]] int pixelsFromTwips(int twips, UINT dpi);
// Device-independent pixels (96 to the inch) at this DPI, rounded to the nearest pixel.
[[nodiscard]] int pixelsFromStandard(double standardPixels, UINT dpi);

} // namespace win32::dpi
