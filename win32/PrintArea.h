#pragma once

#include <form/PrintedText.h>
#include <win32/GdiFonts.h>

#include <windows.h>

namespace win32 {

// A client area's printed text under GDI: the print surface measures in the window's fonts, and
// the text it keeps is drawn with GDI. What is printed where is the form's business; this adds
// only the metrics and the drawing.
//
// The form keeps its positions in pixels of 96 dpi, so that a window moved to a monitor of
// another DPI draws the same text at the same places, only larger: each length is measured at
// the window's DPI and scaled down, and scaled up again to be drawn.
class PrintArea final : private form::TextMetrics {
public:
    PrintArea(GdiFonts& fonts, std::int16_t initialPoints, exercise::Color initialColor);

    [[nodiscard]] form::PrintedText& surface() { return m_text; }
    [[nodiscard]] const form::PrintedText& surface() const { return m_text; }

    // Draws the kept text that reaches into `area`, in the window's pixels, over what is there.
    void paint(HDC dc, const RECT& area);

    // The window's pixels that text printed since the last call covers, for the window to
    // repaint once.
    [[nodiscard]] RECT takeNewTextArea();

private:
    double advance(std::u16string_view text, const form::Font& font) override;
    int lineHeight(const form::Font& font) override;
    double textHeight(const form::Font& font) override;

    [[nodiscard]] double standard(double pixels) const;
    [[nodiscard]] double pixels(double standardPixels) const;

    GdiFonts& m_fonts;
    form::PrintedText m_text;
};

} // namespace win32
