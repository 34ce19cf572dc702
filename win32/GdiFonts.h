#pragma once

#include <win32/OwnedHandles.h>
#include <win32/WindowDefaults.h>

#include <form/PrintedText.h>

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The fonts of one window at its DPI, in the window layer's face (or one of the window's own),
// each made once, and text measured in them in the DPI's own pixels. A DPI change makes them anew
// at the new DPI.
class GdiFonts {
public:
    explicit GdiFonts(UINT dpi, std::wstring face = defaults::face);

    // The first of `faces` whose font, as the window system resolves it, has a glyph of its own
    // for every character of `text`; the first of them when none has. The window system draws a
    // box for a character its font lacks.
    [[nodiscard]] static std::wstring faceWithGlyphs(std::span<const wchar_t* const> faces,
                                                     std::u16string_view text);

    [[nodiscard]] UINT dpi() const { return m_dpi; }
    void setDpi(UINT dpi);

    // Owned here and valid until the DPI changes. Raises the font call's run-time error when
    // the window system makes no such font.
    [[nodiscard]] HFONT font(const form::Font& font);
    [[nodiscard]] const TEXTMETRICW& metrics(const form::Font& font);
    [[nodiscard]] int width(std::u16string_view text, const form::Font& font);

    // The face the window system chose for the font, which may stand in for the one asked for.
    [[nodiscard]] std::wstring resolvedFace(const form::Font& font);

private:
    struct Entry {
        form::Font key;
        OwnedFont font;
        TEXTMETRICW metrics{};
    };

    Entry& entry(const form::Font& font);

    UINT m_dpi;
    std::wstring m_face;
    // Measuring needs a device context; this one never draws.
    OwnedMemoryDc m_measuringDc;
    std::vector<Entry> m_entries;
};

} // namespace win32
