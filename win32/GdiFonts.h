#pragma once

#include "KeptText.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace win32 {

// The fonts of one window at its DPI, made once each, and the measuring of text in them in
// device-independent pixels (96 to the inch), the unit the print position is kept in. A DPI
// change makes them anew at the new DPI; text keeps its place, only its pixels grow.
class GdiFonts final : public TextMeasure {
public:
    explicit GdiFonts(UINT dpi);

    [[nodiscard]] UINT dpi() const { return m_dpi; }
    void setDpi(UINT dpi);

    // Owned here and valid until the DPI changes.
    [[nodiscard]] HFONT font(const PrintFont& font);

    [[nodiscard]] double advance(const PrintFont& font, std::u16string_view text) override;
    [[nodiscard]] double lineHeight(const PrintFont& font) override;
    [[nodiscard]] double textHeight(const PrintFont& font) override;

    // The face the window system chose for the font, which may stand in for the one asked for.
    [[nodiscard]] std::wstring resolvedFace(const PrintFont& font);

private:
    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    struct DcDeleter {
        void operator()(HDC dc) const { DeleteDC(dc); }
    };
    struct Entry {
        PrintFont key;
        std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font;
        TEXTMETRICW metrics{};
    };

    Entry& entry(const PrintFont& font);

    UINT m_dpi;
    std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> m_measuringDc;
    std::vector<Entry> m_entries;
};

// Text in Windows' own wide strings: UTF-16 on every Windows.
[[nodiscard]] std::wstring wide(std::u16string_view text);
[[nodiscard]] std::wstring wideFromUtf8(std::string_view text);

} // namespace win32
