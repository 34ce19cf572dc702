#include <window/widgets/PrintArea.h>

#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <form/Zoom.h>

#include <QAccessible>
#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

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

std::uint32_t PrintArea::pairKey(char16_t first, char16_t second)
{
    return (static_cast<std::uint32_t>(first) << 16U) | second;
}

std::optional<PrintArea::Shaped> PrintArea::composed(const FontEntry& entry, QStringView text)
{
    if (entry.pieces.isEmpty() || text.isEmpty()) {
        return std::nullopt;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    double pen = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t character = text[at].unicode();
        const auto piece = entry.pieces.constFind(character);
        if (piece == entry.pieces.cend()) {
            return std::nullopt;
        }
        glyphs.append(piece->glyph);
        positions.append(QPointF(pen, 0) + piece->offset);
        pen += piece->advance;
        if (at + 1 < text.size()) {
            pen += entry.kerning.value(pairKey(character, text[at + 1].unicode()));
        }
    }
    QGlyphRun run;
    run.setRawFont(entry.piecesFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return Shaped{{run}, pen};
}

PrintArea::Shaped PrintArea::composedOrShaped(const FontEntry& entry, const QString& text)
{
    std::optional<Shaped> put = composed(entry, text);
    return put ? std::move(*put) : shape(text, entry.font);
}

void PrintArea::learnPieces(FontEntry& entry, const QString& characters)
{
    entry.pieces.clear();
    entry.kerning.clear();
    for (const QChar character : characters) {
        const Shaped alone = shape(QString(character), entry.font);
        if (alone.glyphs.size() != 1 || alone.glyphs.front().glyphIndexes().size() != 1 ||
            alone.glyphs.front().flags() != QGlyphRun::GlyphRunFlags() ||
            (!entry.pieces.isEmpty() && alone.glyphs.front().rawFont() != entry.piecesFont)) {
            entry.pieces.clear();
            return;
        }
        const QGlyphRun& run = alone.glyphs.front();
        entry.piecesFont = run.rawFont();
        entry.pieces.insert(character.unicode(),
                            {run.glyphIndexes().front(), run.positions().front(), alone.advance});
    }
    // Each pair as the face sets it: the same two glyphs, the second moved by the pair's
    // kerning, if any. Longer texts are taken to be set pair by pair, as kerning sets them: no
    // face the tests hold the window to has a longer rule for digits and signs.
    for (const QChar first : characters) {
        for (const QChar second : characters) {
            const QString pair = QString(first) + second;
            const Shaped shaped = shape(pair, entry.font);
            const Piece& left = entry.pieces[first.unicode()];
            const Piece& right = entry.pieces[second.unicode()];
            const double kerning = shaped.advance - left.advance - right.advance;
            const QList<QPointF> expected{left.offset,
                                          QPointF(left.advance + kerning, 0) + right.offset};
            if (shaped.glyphs.size() != 1 ||
                shaped.glyphs.front().glyphIndexes() != QList<quint32>{left.glyph, right.glyph} ||
                shaped.glyphs.front().positions() != expected ||
                shaped.glyphs.front().rawFont() != entry.piecesFont ||
                shaped.glyphs.front().flags() != QGlyphRun::GlyphRunFlags()) {
                entry.pieces.clear();
                entry.kerning.clear();
                return;
            }
            if (kerning != 0) {
                entry.kerning.insert(pairKey(first.unicode(), second.unicode()), kerning);
            }
        }
    }
}

PrintArea::FontEntry::FontEntry(const form::Font& entryKey, const QFont& entryFont)
    : key(entryKey)
    , font(entryFont)
    , metrics(entryFont)
{
}

PrintArea::PrintArea(QString face, std::int16_t initialPoints, exercise::Color initialColor,
                     QWidget* parent)
    : QWidget(parent)
    , m_face(std::move(face))
    , m_text(*this, form::Font{false, initialPoints}, initialColor)
{
    setObjectName(QStringLiteral("printedText"));
    // Every pixel is painted here, paper and text: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_text.attachTranscript(&m_unannounced);
}

PrintArea::~PrintArea()
{
    m_text.attachTranscript(nullptr);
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
    // Made once, for the measure and for the drawing after it.
    Shaped shaped = composedOrShaped(entry, qtText);
    if (entry.measured.size() >= measuredTextsKept) {
        entry.measured.clear();
    }
    entry.measured.insert(qtText, std::move(shaped.glyphs));
    return shaped.advance;
}

int PrintArea::lineHeight(const form::Font& font)
{
    // Never less than the text is tall, so that one line's text never reaches into the next.
    // Qt 6.8 reports no leading for Liberation Sans Bold where Qt 6.4 reported 0.6 pixels at
    // 14 points (ascent and descent are the same in both): the line spacing, 21.2 pixels, would
    // round down to 21, below the text's 21.2, where Qt 6.4 stepped 22.
    const QFontMetricsF& metrics = entryFor(font).metrics;
    return static_cast<int>(
        std::max(std::lround(metrics.lineSpacing()), std::lround(std::ceil(metrics.height()))));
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
            glyphs = composedOrShaped(entry, text).glyphs;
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
    QString numberCharacters;
    for (const auto& [character, piece] : entry.pieces.asKeyValueRange()) {
        numberCharacters += QChar(character);
    }
    const qsizetype knownCharacters = numberCharacters.size();
    for (const exercise::PrintValue& value : values) {
        const QString text = toQString(form::printedText(value));
        if (!std::holds_alternative<std::u16string_view>(value)) {
            for (const QChar character : text) {
                if (!numberCharacters.contains(character)) {
                    numberCharacters += character;
                }
            }
        }
        if (text.isEmpty() || entry.prepared.contains(text)) {
            continue;
        }
        const Shaped& shaped = *entry.prepared.insert(text, shape(text, entry.font));
        newlyShaped.push_back(shaped.glyphs);
        widest = std::max(widest, shaped.advance);
    }
    if (numberCharacters.size() > knownCharacters) {
        learnPieces(entry, numberCharacters);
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

bool PrintArea::composes(const form::Font& font, std::u16string_view text) const
{
    const FontEntry* entry = knownEntry(m_fonts, font);
    return entry != nullptr && composed(*entry, toQString(text)).has_value();
}

bool PrintArea::isPrepared(const form::Font& font, std::u16string_view text) const
{
    const FontEntry* entry = knownEntry(m_fonts, font);
    return entry != nullptr && entry->prepared.contains(toQString(text));
}

void PrintArea::setZoom(int percent)
{
    m_zoom = percent;
    update();
}

double PrintArea::scale() const
{
    return static_cast<double>(m_zoom) / form::zoom::normal;
}

QRegion PrintArea::takeNewTextRegion()
{
    m_newRunsFrom = m_newRunsTo;
    m_newRunsTo = m_text.runs().size();
    const double factor = scale();
    QRegion region;
    for (const form::PrintedText::Area& area : m_text.takeNewTextAreas()) {
        const QPoint topLeft(static_cast<int>(std::floor((area.left - glyphOverhang) * factor)),
                             static_cast<int>(std::floor(area.top * factor)));
        const QPoint bottomRight(
            static_cast<int>(std::ceil((area.right + glyphOverhang) * factor)) - 1,
            static_cast<int>(std::ceil(area.bottom * factor)) - 1);
        region += QRect(topLeft, bottomRight);
    }
    return region & rect();
}

void PrintArea::announceNewText()
{
    const std::u16string said = std::exchange(m_unannounced, {});
    const std::size_t position = std::exchange(m_announcedLength, m_text.keptText().size());
    if (said.empty()) {
        return;
    }
    // With no screen reader running, Qt drops the event at once.
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(position), toQString(said));
    QAccessible::updateAccessibility(&inserted);
}

void PrintArea::paint(QPainter& painter, const QRect& area)
{
    const double factor = scale();
    const form::PrintedText::Area wanted{area.left() / factor, area.top() / factor,
                                         (area.right() + 1) / factor, (area.bottom() + 1) / factor};
    painter.save();
    painter.scale(factor, factor);
    m_text.forEachRunIn(wanted, glyphOverhang,
                        [&](const form::PrintedText::Run& run) { draw(painter, run); });
    painter.restore();
}

void PrintArea::paintNow(const QRegion& region)
{
    const QScopedValueRollback painting(m_paintingNow, true);
    repaint(region);
}

void PrintArea::paintNewTextNow(const QRegion& region)
{
    const QScopedValueRollback asked(m_newTextAsked, std::optional<QRegion>(region));
    paintNow(region);
}

void PrintArea::paintNewText(QPainter& painter)
{
    const std::vector<form::PrintedText::Run>& runs = m_text.runs();
    painter.save();
    painter.scale(scale(), scale());
    for (std::size_t at = m_newRunsFrom; at < m_newRunsTo && at < runs.size(); ++at) {
        draw(painter, runs[at]);
    }
    painter.restore();
}

bool PrintArea::keepsPixelsDrawn() const
{
    // A backing store with an alpha channel clears what is to be drawn before it is drawn, so
    // there is nothing to draw over: Qt 6.4's Wayland client keeps its pixels so, with room for
    // the shadow of the frame it draws itself, and every client when the window asks for alpha.
    const QWidget* top = window();
    QBackingStore* store = top->backingStore();
    const QWindow* handle = top->windowHandle();
    if (store == nullptr || handle == nullptr || handle->format().hasAlpha()) {
        return false;
    }
    QPaintDevice* device = store->paintDevice();
    return device != nullptr && device->devType() == QInternal::Image &&
           !static_cast<QImage*>(device)->hasAlphaChannel();
}

void PrintArea::paintEvent(QPaintEvent* event)
{
    if (!m_paintingNow) {
        emit paintedUnasked();
    }
    QPainter painter(this);
    // Only what was asked, with nothing else of the print area waiting to be painted with it.
    if (m_newTextAsked && event->region() == *m_newTextAsked && keepsPixelsDrawn()) {
        paintNewText(painter);
        return;
    }
    const QColor paper = toQColor(defaults::backgroundColor);
    for (const QRect& part : event->region()) {
        painter.fillRect(part, paper);
    }
    paint(painter, event->region().boundingRect());
}

void PrintArea::draw(QPainter& painter, const form::PrintedText::Run& run)
{
    painter.setPen(toQColor(run.color));
    const QPointF topLeft(run.bounds.left, run.bounds.top);
    for (const QGlyphRun& glyphs : glyphsOf(run)) {
        painter.drawGlyphRun(topLeft, glyphs);
    }
}

} // namespace window
