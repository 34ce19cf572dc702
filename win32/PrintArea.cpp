/*
 * Measures text for the form and draws what the form kept. The form's text object calls back into
 * the metric methods here, which take device lengths from the fonts and hand back standard ones.
 * Drawing goes the other way: the update rectangle is scaled down to find the runs, and each run's
 * corner is scaled up. Both directions read the fonts' current DPI at each call, so no scale is
 * stored here.
 */
#include <win32/PrintArea.h>

#include <win32/Dpi.h>
#include <win32/WideText.h>

#include <cmath>

namespace win32 {
namespace {

// A glyph may be drawn this many pixels past its advance on either side (a bold overhang):
// text whose bounds come this close to an area is drawn into it too.
constexpr double glyphOverhang = 2;

} // namespace

// m_fonts has to stay declared before m_text: the text gets *this while the object is still being
// built, and measuring through it needs the fonts reference.
PrintArea::PrintArea(GdiFonts& fonts, std::int16_t initialPoints, exercise::Color initialColor)
    : m_fonts(fonts)
    , m_text(*this, form::Font{false, initialPoints}, initialColor)
{
}

double PrintArea::standard(double devicePixels) const
{
    return devicePixels * dpi::standard / m_fonts.dpi();
}

double PrintArea::pixels(double standardPixels) const
{
    return standardPixels * m_fonts.dpi() / dpi::standard;
}

double PrintArea::advance(std::u16string_view text, const form::Font& font)
{
    return standard(m_fonts.width(text, font));
}

int PrintArea::lineHeight(const form::Font& font)
{
    const TEXTMETRICW& metrics = m_fonts.metrics(font);
    // Rounded to a whole standard pixel: at 144 dpi, 25 device pixels are 16.67, so 17.
    return static_cast<int>(std::lround(standard(metrics.tmHeight + metrics.tmExternalLeading)));
}

double PrintArea::textHeight(const form::Font& font)
{
    return standard(m_fonts.metrics(font).tmHeight);
}

RECT PrintArea::takeNewTextArea()
{
    form::PrintedText::Area area;
    for (const form::PrintedText::Area& line : m_text.takeNewTextAreas()) {
        area.unite(line);
    }
    if (area.isEmpty()) {
        return {};
    }
    // Rounded outwards, so that no partly covered pixel is missed. The overhang is added after
    // scaling: at 144 dpi a right edge of 20.5 becomes 30.75, then 32.75, then 33.
    return {static_cast<LONG>(std::floor(pixels(area.left) - glyphOverhang)),
            static_cast<LONG>(std::floor(pixels(area.top))),
            static_cast<LONG>(std::ceil(pixels(area.right) + glyphOverhang)),
            static_cast<LONG>(std::ceil(pixels(area.bottom)))};
}

void PrintArea::paint(HDC dc, const RECT& area)
{
    const form::PrintedText::Area wanted{standard(area.left), standard(area.top),
                                         standard(area.right), standard(area.bottom)};
    SetBkMode(dc, TRANSPARENT);
    // Asked for before the loop, so that there is a font to put back even when no run is drawn.
    const HGDIOBJ previousFont = GetCurrentObject(dc, OBJ_FONT);
    m_text.forEachRunIn(wanted, standard(glyphOverhang), [&](const form::PrintedText::Run& run) {
        SelectObject(dc, m_fonts.font(m_text.fontOf(run)));
        SetTextColor(dc, run.color.value);
        const std::wstring text = wide(m_text.textOf(run));
        ExtTextOutW(dc, static_cast<int>(std::lround(pixels(run.bounds.left))),
                    static_cast<int>(std::lround(pixels(run.bounds.top))), 0, nullptr, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
    });
    SelectObject(dc, previousFont);
}

} // namespace win32
