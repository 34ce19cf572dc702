#include "PrintArea.h"

#include "QtConversions.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace window {
namespace {

// A glyph may be drawn this many pixels past its advance on either side (an italic or bold
// overhang): text whose bounds come this close to an area is drawn into it too.
constexpr double glyphOverhang = 2;

// Glyphs are drawn at this many horizontal positions within a device pixel, each made apart.
constexpr int subpixelPositions = 4;

// Texts measured but not yet drawn are kept shaped until drawn, up to this many: a text printed
// where it is not kept is measured and never drawn.
constexpr qsizetype measuredTextsKept = 64;

} // namespace

PrintArea::Shaped PrintArea::shape(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption noWrap;
    noWrap.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(noWrap);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return {layout.glyphRuns(), line.horizontalAdvance()};
}

PrintArea::FontEntry::FontEntry(const form::Font& entryKey, const QFont& entryFont)
    : key(entryKey)
    , font(entryFont)
    , metrics(entryFont)
{
}

PrintArea::PrintArea(QString face, std::int16_t initialPoints, exercise::Color initialColor)
    : m_face(std::move(face))
    , m_text(*this, form::Font{false, initialPoints}, initialColor)
{
}

template <typename Entries>
auto* PrintArea::knownEntry(Entries& entries, const form::Font& font)
{
    const auto known = std::find_if(entries.begin(), entries.end(),
                                    [&](const FontEntry& entry) { return entry.key == font; });
    return known == entries.end() ? nullptr : &*known;
}

PrintArea::FontEntry& PrintArea::entryFor(const form::Font& font)
{
    if (FontEntry* known = knownEntry(m_fonts, font)) {
        return *known;
    }
    QFont qtFont(m_face, font.points, font.bold ? QFont::Bold : QFont::Normal);
    qtFont.setStyleHint(QFont::SansSerif);
    return m_fonts.emplace_back(font, qtFont);
}

double PrintArea::advance(std::u16string_view text, const form::Font& font)
{
    FontEntry& entry = entryFor(font);
    const QString qtText = toQString(text);
    const auto prepared = entry.prepared.constFind(qtText);
    if (prepared != entry.prepared.cend()) {
        return prepared->advance;
    }
    // Shaped once, for the measure and for the drawing after it.
    Shaped shaped = shape(qtText, entry.font);
    if (entry.measured.size() >= measuredTextsKept) {
        entry.measured.clear();
    }
    entry.measured.insert(qtText, std::move(shaped.glyphs));
    return shaped.advance;
}

int PrintArea::lineHeight(const form::Font& font)
{
    return static_cast<int>(std::lround(entryFor(font).metrics.lineSpacing()));
}

double PrintArea::textHeight(const form::Font& font)
{
    return entryFor(font).metrics.height();
}

const QList<QGlyphRun>& PrintArea::glyphsOf(const form::PrintedText::Run& run)
{
    FontEntry& entry = entryFor(m_text.fontOf(run));
    auto shaped = entry.shaped.find(run.text);
    if (shaped == entry.shaped.end()) {
        const QString text = toQString(m_text.textOf(run));
        const auto prepared = entry.prepared.constFind(text);
        QList<QGlyphRun> glyphs =
            prepared != entry.prepared.cend() ? prepared->glyphs : entry.measured.take(text);
        if (glyphs.isEmpty()) {
            glyphs = shape(text, entry.font).glyphs;
        }
        shaped = entry.shaped.insert(run.text, std::move(glyphs));
    }
    return *shaped;
}

void PrintArea::prepare(const form::Font& font, std::span<const exercise::PrintValue> values,
                        qreal devicePixelRatio)
{
    FontEntry& entry = entryFor(font);
    std::vector<QList<QGlyphRun>> newlyShaped;
    double widest = 0;
    for (const exercise::PrintValue& value : values) {
        const QString text = toQString(form::printedText(value));
        if (text.isEmpty() || entry.prepared.contains(text)) {
            continue;
        }
        const Shaped& shaped = *entry.prepared.insert(text, shape(text, entry.font));
        newlyShaped.push_back(shaped.glyphs);
        widest = std::max(widest, shaped.advance);
    }
    if (newlyShaped.empty()) {
        return;
    }

    // The face keeps each glyph's bitmap once made, one for each position within a pixel that
    // it is drawn at; a line of text puts its glyphs at every such position sooner or later.
    const QSize logicalSize(static_cast<int>(std::ceil(widest + 2 * glyphOverhang)) + 1,
                            static_cast<int>(std::ceil(entry.metrics.height())));
    QImage unseen(logicalSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    unseen.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&unseen);
    for (const QList<QGlyphRun>& runs : newlyShaped) {
        for (int position = 0; position < subpixelPositions; ++position) {
            const QPointF topLeft(glyphOverhang + position / (subpixelPositions * devicePixelRatio),
                                  0);
            for (const QGlyphRun& glyphs : runs) {
                painter.drawGlyphRun(topLeft, glyphs);
            }
        }
    }
}

bool PrintArea::isPrepared(const form::Font& font, std::u16string_view text) const
{
    const FontEntry* entry = knownEntry(m_fonts, font);
    return entry != nullptr && entry->prepared.contains(toQString(text));
}

QRegion PrintArea::takeNewTextRegion()
{
    QRegion region;
    for (const form::PrintedText::Area& area : m_text.takeNewTextAreas()) {
        const QPoint topLeft(static_cast<int>(std::floor(area.left - glyphOverhang)),
                             static_cast<int>(std::floor(area.top)));
        const QPoint bottomRight(static_cast<int>(std::ceil(area.right + glyphOverhang)) - 1,
                                 static_cast<int>(std::ceil(area.bottom)) - 1);
        region += QRect(topLeft, bottomRight);
    }
    return region;
}

void PrintArea::paint(QPainter& painter, const QRect& area)
{
    const form::PrintedText::Area wanted{
        static_cast<double>(area.left()), static_cast<double>(area.top()),
        static_cast<double>(area.right() + 1), static_cast<double>(area.bottom() + 1)};
    m_text.forEachRunIn(wanted, glyphOverhang, [&](const form::PrintedText::Run& run) {
        painter.setPen(toQColor(run.color));
        const QPointF topLeft(run.bounds.left, run.bounds.top);
        for (const QGlyphRun& glyphs : glyphsOf(run)) {
            painter.drawGlyphRun(topLeft, glyphs);
        }
    });
}

} // namespace window
