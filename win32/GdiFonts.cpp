#include "GdiFonts.h"

#include "Dpi.h"
#include "PlatformLook.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <cwchar>

namespace win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");

std::wstring wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

std::wstring wideFromUtf8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, converted.data(), length);
    return converted;
}

GdiFonts::GdiFonts(UINT dpi)
    : m_dpi(dpi)
    , m_measuringDc(CreateCompatibleDC(nullptr))
{
}

void GdiFonts::setDpi(UINT dpi)
{
    if (dpi != m_dpi) {
        m_dpi = dpi;
        m_entries.clear();
    }
}

GdiFonts::Entry& GdiFonts::entry(const PrintFont& font)
{
    const auto known = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& candidate) { return candidate.key == font; });
    if (known != m_entries.end()) {
        return *known;
    }
    LOGFONTW description{};
    description.lfHeight = -MulDiv(font.points, static_cast<int>(m_dpi), 72);
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::wcsncpy(description.lfFaceName, look::defaultFace, LF_FACESIZE - 1);
    Entry made{font, decltype(Entry::font)(CreateFontIndirectW(&description)), {}};
    if (!made.font) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    const HGDIOBJ previous = SelectObject(m_measuringDc.get(), made.font.get());
    GetTextMetricsW(m_measuringDc.get(), &made.metrics);
    SelectObject(m_measuringDc.get(), previous);
    m_entries.push_back(std::move(made));
    return m_entries.back();
}

HFONT GdiFonts::font(const PrintFont& font)
{
    return entry(font).font.get();
}

double GdiFonts::advance(const PrintFont& font, std::u16string_view text)
{
    const HGDIOBJ previous = SelectObject(m_measuringDc.get(), entry(font).font.get());
    SIZE size{};
    const std::wstring wideText = wide(text);
    GetTextExtentPoint32W(m_measuringDc.get(), wideText.c_str(), static_cast<int>(wideText.size()),
                          &size);
    SelectObject(m_measuringDc.get(), previous);
    return dpi::standardFromPixels(size.cx, m_dpi);
}

double GdiFonts::lineHeight(const PrintFont& font)
{
    const TEXTMETRICW& metrics = entry(font).metrics;
    return dpi::standardFromPixels(metrics.tmHeight + metrics.tmExternalLeading, m_dpi);
}

double GdiFonts::textHeight(const PrintFont& font)
{
    return dpi::standardFromPixels(entry(font).metrics.tmHeight, m_dpi);
}

std::wstring GdiFonts::resolvedFace(const PrintFont& font)
{
    const HGDIOBJ previous = SelectObject(m_measuringDc.get(), entry(font).font.get());
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(m_measuringDc.get(), LF_FACESIZE, face);
    SelectObject(m_measuringDc.get(), previous);
    return face;
}

} // namespace win32
