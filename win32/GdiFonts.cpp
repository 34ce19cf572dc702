/*
 * Creates window fonts for a given DPI, keeps them for reuse and measures text with them. Requests
 * for a handle, metrics, a width or a resolved face go through entry, which finds the font by its
 * key or makes it. Measuring shares one memory device context, and whatever was selected there
 * before is put back afterwards. A new DPI empties the store, so handles and metrics obtained
 * earlier must be asked for again.
 */
#include <win32/GdiFonts.h>

#include <runtime/RuntimeError.h>
#include <win32/WideText.h>
#include <win32/WindowDefaults.h>

#include <algorithm>
#include <cwchar>
#include <utility>

namespace win32 {

GdiFonts::GdiFonts(UINT dpi, std::wstring face)
    : m_dpi(dpi)
    , m_face(std::move(face))
    , m_measuringDc(CreateCompatibleDC(nullptr))
{
}

// `faces` must not be empty, since the fallback is its first element.
std::wstring GdiFonts::faceWithGlyphs(std::span<const wchar_t* const> faces,
                                      std::u16string_view text)
{
    const std::wstring wanted = wide(text);
    std::vector<WORD> glyphs(wanted.size());
    const OwnedMemoryDc dc(CreateCompatibleDC(nullptr));
    for (const wchar_t* face : faces) {
        GdiFonts fonts(defaults::dpiForChoosing, face);
        // Declared after `fonts`, so it is destroyed first and the font is out of the device
        // context before it is deleted.
        const Selection selected(dc.get(), fonts.font({false, defaults::points}));
        if (GetGlyphIndicesW(dc.get(), wanted.c_str(), static_cast<int>(wanted.size()),
                             glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
            std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end()) {
            return face;
        }
    }
    return faces.front();
}

void GdiFonts::setDpi(UINT dpi)
{
    if (dpi != m_dpi) {
        m_dpi = dpi;
        m_entries.clear();
    }
}

// The returned reference points into a vector and lasts only until another font is added or the
// DPI changes.
GdiFonts::Entry& GdiFonts::entry(const form::Font& font)
{
    const auto known = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& candidate) { return candidate.key == font; });
    if (known != m_entries.end()) {
        return *known;
    }
    // Ten points at 96 DPI give 960 / 72, rounded to 13 pixels.
    LOGFONTW description{};
    // Negative: the size of the letters themselves, as points are, not of the line.
    description.lfHeight = -MulDiv(font.points, static_cast<int>(m_dpi), 72);
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // Copies at most 31 characters; the zeroed structure supplies the terminator.
    std::wcsncpy(description.lfFaceName, m_face.c_str(), LF_FACESIZE - 1);
    Entry made{font, decltype(Entry::font)(CreateFontIndirectW(&description)), {}};
    // Thrown before anything is stored, so a later request tries again.
    if (!made.font) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    const HGDIOBJ previous = SelectObject(m_measuringDc.get(), made.font.get());
    GetTextMetricsW(m_measuringDc.get(), &made.metrics);
    SelectObject(m_measuringDc.get(), previous);
    return m_entries.emplace_back(std::move(made));
}

HFONT GdiFonts::font(const form::Font& font)
{
    return entry(font).font.get();
}

const TEXTMETRICW& GdiFonts::metrics(const form::Font& font)
{
    return entry(font).metrics;
}

int GdiFonts::width(std::u16string_view text, const form::Font& font)
{
    // entry may use this device context itself, but it has restored it before the outer
    // SelectObject runs.
    const HGDIOBJ previous = SelectObject(m_measuringDc.get(), entry(font).font.get());
    const std::wstring wideText = wide(text);
    SIZE size{};
    GetTextExtentPoint32W(m_measuringDc.get(), wideText.c_str(), static_cast<int>(wideText.size()),
                          &size);
    SelectObject(m_measuringDc.get(), previous);
    return size.cx;
}

std::wstring GdiFonts::resolvedFace(const form::Font& font)
{
    const HGDIOBJ previous = SelectObject(m_measuringDc.get(), entry(font).font.get());
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(m_measuringDc.get(), LF_FACESIZE, face);
    SelectObject(m_measuringDc.get(), previous);
    return face;
}

} // namespace win32
