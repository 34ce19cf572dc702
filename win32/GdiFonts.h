#pragma once

#include <win32/OwnedHandles.h>

#include <form/PrintedText.h>

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The fonts of one window at its DPI, in the window layer's face, each made once, and text
// measured in them in the DPI's own pixels. A DPI change makes them anew at the new DPI.
class GdiFonts {
public:
    explicit GdiFonts(UINT dpi);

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
    // Measuring needs a device context; this one never draws.
    OwnedMemoryDc m_measuringDc;
    std::vector<Entry> m_entries;
};

} // namespace win32
