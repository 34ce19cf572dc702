/*
 * Draws print items onto an X window with Xft at a running position, caching the fonts and colours
 * it needs. The setters only record weight, size and colour; print turns them into a font and an
 * ink through face and ink, which fill their lists on first use. The position carries over from
 * one print to the next, so several calls can build up one line. The destructor gives the cached
 * resources back through the display, which must still be open then.
 */
#include "XftPrintSurface.h"

#include "runtime/NumberText.h"
#include "runtime/RuntimeError.h"

#include <X11/Xutil.h>

#include <string>
#include <type_traits>

namespace floorbench {
namespace {

constexpr const char* family = "Liberation Sans";

} // namespace

XftPrintSurface::XftPrintSurface(Display* display, Window window, double dotsPerInch)
    : m_display(display)
    , m_draw(XftDrawCreate(display, window, DefaultVisual(display, DefaultScreen(display)),
                           DefaultColormap(display, DefaultScreen(display))))
    , m_dotsPerInch(dotsPerInch)
{
}

XftPrintSurface::~XftPrintSurface()
{
    const int screen = DefaultScreen(m_display);
    for (Ink& ink : m_inks) {
        XftColorFree(m_display, DefaultVisual(m_display, screen),
                     DefaultColormap(m_display, screen), &ink.xft);
    }
    for (const Face& opened : m_faces) {
        XftFontClose(m_display, opened.font);
    }
    XftDrawDestroy(m_draw);
}

void XftPrintSurface::openFace(bool bold, std::int16_t points)
{
    // A face already held is left alone, so the list has no duplicates.
    for (const Face& opened : m_faces) {
        if (opened.bold == bold && opened.points == points) {
            return;
        }
    }
    XftFont* font = XftFontOpen(
        m_display, DefaultScreen(m_display), XFT_FAMILY, XftTypeString, family, XFT_WEIGHT,
        XftTypeInteger, bold ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, XFT_SIZE, XftTypeDouble,
        static_cast<double>(points), XFT_DPI, XftTypeDouble, m_dotsPerInch, nullptr);
    // Thrown before the face is stored, so the list holds only fonts the destructor can close.
    if (font == nullptr) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    m_faces.push_back({bold, points, font});
}

XftFont* XftPrintSurface::face()
{
    // Either leaves a matching entry or throws, so the search below finds one.
    openFace(m_bold, m_points);
    for (const Face& opened : m_faces) {
        if (opened.bold == m_bold && opened.points == m_points) {
            return opened.font;
        }
    }
    return nullptr;
}

// The reference points into m_inks, and adding another colour may move its elements: use it before
// the colour changes.
const XftColor& XftPrintSurface::ink()
{
    for (const Ink& known : m_inks) {
        if (known.color == m_foreColor) {
            return known.xft;
        }
    }
    // Times 257 stretches 8 bits to 16 evenly: 0xFF becomes 0xFFFF, 0x80 becomes 0x8080.
    const XRenderColor value{static_cast<unsigned short>(m_foreColor.red() * 257),
                             static_cast<unsigned short>(m_foreColor.green() * 257),
                             static_cast<unsigned short>(m_foreColor.blue() * 257), 0xFFFF};
    Ink added{m_foreColor, {}};
    const int screen = DefaultScreen(m_display);
    XftColorAllocValue(m_display, DefaultVisual(m_display, screen),
                       DefaultColormap(m_display, screen), &value, &added.xft);
    m_inks.push_back(added);
    return m_inks.back().xft;
}

void XftPrintSurface::setFontBold(bool bold)
{
    m_bold = bold;
}

void XftPrintSurface::setFontSize(std::int16_t points)
{
    // Refused before it is stored, so after the exception the former size still holds.
    if (points <= 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    m_points = points;
}

void XftPrintSurface::setForeColor(exercise::Color color)
{
    m_foreColor = color;
}

void XftPrintSurface::print(std::span<const exercise::PrintItem> items)
{
    XftFont* font = face();
    for (const exercise::PrintItem& item : items) {
        XGlyphInfo extents{};
        // An empty item (monostate) matches neither branch: its extents stay zero and only its
        // separator counts.
        std::visit(
            [&](const auto& content) {
                using Content = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<Content, std::u16string_view>) {
                    const auto* text = reinterpret_cast<const FcChar16*>(content.data());
                    const int length = static_cast<int>(content.size());
                    XftTextExtents16(m_display, font, text, length, &extents);
                    // Xft places text by its baseline; adding the ascent makes m_y the top of the
                    // line.
                    XftDrawString16(m_draw, &ink(), font, m_x, m_y + font->ascent, text, length);
                } else if constexpr (!std::is_same_v<Content, std::monostate>) {
                    std::string text;
                    if constexpr (std::is_same_v<Content, std::int16_t>) {
                        text = runtime::integerText(content);
                    } else {
                        text = runtime::singleText(content);
                    }
                    const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
                    const int length = static_cast<int>(text.size());
                    XftTextExtents8(m_display, font, bytes, length, &extents);
                    XftDrawString8(m_draw, &ink(), font, m_x, m_y + font->ascent, bytes, length);
                }
            },
            item.value);
        // The advance, not the width of the ink, so spaces move the position too.
        m_x += extents.xOff;
        switch (item.separator) {
        case exercise::Separator::StayOnLine:
            break;
        case exercise::Separator::EndLine:
            m_x = 0;
            // The height of this call's font: the print that ends a line decides how far down the
            // next one starts.
            m_y += font->height;
            break;
        }
    }
}

} // namespace floorbench
