#include <win32/ButtonFace.h>

#include <win32/Dpi.h>
#include <win32/OwnedHandles.h>
#include <win32/WindowDefaults.h>

#include <form/WindowLook.h>

#include <algorithm>

namespace win32 {
namespace {

void fill(HDC dc, const RECT& area, exercise::Color color)
{
    const OwnedBrush brush(CreateSolidBrush(color.value));
    FillRect(dc, &area, brush.get());
}

// A frame `width` pixels wide just inside `area`.
void frame(HDC dc, const RECT& area, int width, exercise::Color color)
{
    // The sides overlap at the corners, which doesn't show in one solid colour.
    const RECT sides[] = {
        {area.left, area.top, area.right, area.top + width},
        {area.left, area.bottom - width, area.right, area.bottom},
        {area.left, area.top, area.left + width, area.bottom},
        {area.right - width, area.top, area.right, area.bottom},
    };
    for (const RECT& side : sides) {
        fill(dc, side, color);
    }
}

} // namespace

void paintButtonFace(HDC dc, const RECT& face, std::wstring_view caption, HFONT font,
                     exercise::Color backColor, ButtonState state, UINT dpi)
{
    const int line = std::max(1, dpi::pixelsFromStandard(1, dpi));
    fill(dc, face,
         state.pressed ? form::look::darker(backColor, form::look::pressedDarkness) : backColor);
    if (state.focused) {
        frame(dc, face, 2 * line, form::look::focusColor);
    } else {
        frame(dc, face, line, form::look::darker(backColor, form::look::borderDarkness));
    }

    RECT text = face;
    if (state.pressed) {
        OffsetRect(&text, line, line);
    }
    const HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, form::look::textColor.value);
    DrawTextW(dc, caption.data(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previousFont);
}

} // namespace win32
