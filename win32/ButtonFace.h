#pragma once

#include <exercise/Color.h>

#include <windows.h>

#include <string_view>

namespace win32 {

struct ButtonState {
    bool pressed = false;
    bool focused = false;
};

// The face of a graphical button, drawn flat in its back colour as the button itself would not:
// a thin darker border, the caption centred. Pressing darkens the face and moves the caption
// down and right by a pixel; focus draws the border thicker in the focus colour. Line widths grow
// with the DPI.
void paintButtonFace(HDC dc, const RECT& face, std::wstring_view caption, HFONT font,
                     exercise::Color backColor, ButtonState state, UINT dpi);

} // namespace win32
