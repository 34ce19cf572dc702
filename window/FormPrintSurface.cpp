/*
 * Turns print items into positioned, coloured glyph runs and draws them again on request. print
 * converts each value to text and passes it to place, which finds or makes the text's shape in the
 * current font, appends a run at the print position and moves that position on; paint works from
 * the stored runs alone. Fonts sit in a table that useFont searches and extends, with the current
 * one held as an index, so changing font or colour affects later text only.
 */
#include "FormPrintSurface.h"

#include "runtime/NumberText.h"
#include "runtime/RuntimeError.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace forms {
namespace {

QString itemText(const exercise::PrintValue& value)
{
    return std::visit(
        [](const auto& content) -> QString {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::int16_t>) {
                return QString::fromStdString(runtime::integerText(content));
            } else if constexpr (std::is_same_v<Content, float>) {
                return QString::fromStdString(runtime::singleText(content));
            } else if constexpr (std::is_same_v<Content, std::u16string_view>) {
                // The length is passed explicitly because a string view need not end in a null.
                return QString::fromUtf16(content.data(), static_cast<qsizetype>(content.size()));
            } else {
                return {};
            }
        },
        value);
}

} // namespace

// Shaping is done once, here, and gives both the glyphs to draw and the advance to move on by.
FormPrintSurface::ShapedText FormPrintSurface::shape(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption noWrap;
    // With wrapping off, width never breaks the text, so a single line is created and measured.
    noWrap.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(noWrap);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return {layout.glyphRuns(), line.horizontalAdvance()};
}

FormPrintSurface::FormPrintSurface(const QFont& font, QColor foreColor, int deepestVisibleY)
    : m_foreColor(foreColor.rgb())
    , m_deepestVisibleY(deepestVisibleY)
{
    // Creates the first table entry; every later use of m_fonts[m_currentFont] depends on it.
    useFont(font);
}

FormPrintSurface::FontEntry::FontEntry(const QFont& entryFont)
    : font(entryFont)
    , metrics(entryFont)
    , lineHeight(qRound(metrics.lineSpacing()))
{
}

void FormPrintSurface::useFont(const QFont& font)
{
    // Going back to an earlier font finds its entry again, along with the texts already shaped in
    // it.
    const auto known = std::find_if(m_fonts.begin(), m_fonts.end(),
                                    [&](const FontEntry& entry) { return entry.font == font; });
    if (known != m_fonts.end()) {
        m_currentFont = static_cast<std::uint16_t>(known - m_fonts.begin());
        return;
    }
    m_fonts.emplace_back(font);
    m_currentFont = static_cast<std::uint16_t>(m_fonts.size() - 1);
}

void FormPrintSurface::setFontBold(bool bold)
{
    QFont font = m_fonts[m_currentFont].font;
    font.setBold(bold);
    useFont(font);
}

void FormPrintSurface::setFontSize(std::int16_t points)
{
    // Checked before anything changes, so a rejected size leaves the current font in force.
    if (points <= 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    QFont font = m_fonts[m_currentFont].font;
    font.setPointSize(points);
    useFont(font);
}

void FormPrintSurface::setForeColor(exercise::Color color)
{
    m_foreColor = qRgb(color.red(), color.green(), color.blue());
}

void FormPrintSurface::print(std::span<const exercise::PrintItem> items)
{
    for (const exercise::PrintItem& item : items) {
        if (!std::holds_alternative<std::monostate>(item.value)) {
            place(itemText(item.value));
        }
        switch (item.separator) {
        case exercise::Separator::StayOnLine:
            break;
        case exercise::Separator::EndLine:
            m_position.x = 0;
            // The step is the line height of the font current now, even if the line also holds
            // text in a larger one. Heights are rounded, so a spacing of 15.6 moves down 16 and
            // three lines move down 48.
            m_position.y += m_fonts[m_currentFont].lineHeight;
            break;
        }
    }
}

void FormPrintSurface::place(const QString& text)
{
    FontEntry& font = m_fonts[m_currentFont];
    // Judged by the text's top: with a limit of 600, text at 592 is kept although it may reach
    // past the limit, and text at 608 is not.
    const bool kept = m_position.y < m_deepestVisibleY;
    auto shaped = font.shaped.constFind(text);
    if (shaped == font.shaped.cend()) {
        if (!kept) {
            m_position.x += font.metrics.horizontalAdvance(text);
            return;
        }
        shaped = font.shaped.insert(text, shape(text, font.font));
    }
    if (kept) {
        const QRectF bounds(m_position.x, static_cast<qreal>(m_position.y), shaped->width,
                            font.metrics.height());
        m_runs.push_back({bounds, shaped->glyphs, m_foreColor});
        m_tallestRun = std::max(m_tallestRun, bounds.height());
        m_newTextArea |= bounds;
    }
    m_position.x += shaped->width;
}

QRect FormPrintSurface::takeNewTextArea()
{
    // Rounds outwards, so edges at 10.4 and 20.2 become 10 and 21 and no partly covered pixel is
    // missed.
    return std::exchange(m_newTextArea, QRectF()).toAlignedRect();
}

void FormPrintSurface::paint(QPainter& painter, const QRect& area, std::size_t firstRun) const
{
    if (firstRun >= m_runs.size()) {
        return;
    }
    // Tops never decrease, so the runs that can reach into the area are one slice.
    const qreal firstTop = area.top() - m_tallestRun;
    // With a tallest run of 16 and an area starting at 100, the search starts at top 84; a run at
    // 83 ends by 99.
    auto run =
        std::lower_bound(m_runs.begin() + static_cast<std::ptrdiff_t>(firstRun), m_runs.end(),
                         firstTop, [](const Run& r, qreal top) { return r.bounds.top() < top; });
    for (; run != m_runs.end() && run->bounds.top() <= area.bottom(); ++run) {
        // A glyph may reach a little past its advance: widen the test rather than clip it.
        if (!run->bounds.adjusted(-2, 0, 2, 0).intersects(area)) {
            continue;
        }
        painter.setPen(QColor::fromRgb(run->color));
        for (const QGlyphRun& glyphs : run->glyphs) {
            painter.drawGlyphRun(run->bounds.topLeft(), glyphs);
        }
    }
}

} // namespace forms
