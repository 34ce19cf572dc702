#pragma once

#include <form/PrintedText.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace window {

// The client area's printed text under Qt, a widget under the window's buttons that fills the
// client area: the print surface measures in the window's face, and the text it keeps is drawn
// with Qt. What is printed where is the form's business; this adds only the face, the metrics,
// the drawing and what screen readers are told of it (PrintAreaAccessible reads it to them).
//
// The print surface measures and places at 100 %, whatever the window's zoom: a window zoomed to
// a step then shows exactly what one opened at that step shows, and the next press prints where
// it would have there. The drawing scales the painter, so that the glyphs are made from the face
// at the zoomed size; the areas it takes and gives are in the window's pixels at its zoom.
class PrintArea final : public QWidget, private form::TextMetrics {
    Q_OBJECT

public:
    // face: the family every printed text is set in, at whatever size and weight is printed.
    PrintArea(QString face, std::int16_t initialPoints, exercise::Color initialColor,
              QWidget* parent = nullptr);
    ~PrintArea() override;

    PrintArea(const PrintArea&) = delete;
    PrintArea& operator=(const PrintArea&) = delete;

    [[nodiscard]] const QString& face() const { return m_face; }
    [[nodiscard]] form::PrintedText& surface() { return m_text; }
    [[nodiscard]] const form::PrintedText& surface() const { return m_text; }

    // In per cent (see form/Zoom.h).
    void setZoom(int percent);
    [[nodiscard]] int zoom() const { return m_zoom; }

    // Draws the kept text that reaches into `area`, over whatever is there.
    void paint(QPainter& painter, const QRect& area);

    // What text printed since the last call covers, glyphs' overhang and all, for the window
    // to repaint once.
    [[nodiscard]] QRegion takeNewTextRegion();
    // Tells screen readers, if any is listening, what was printed since the last call, as
    // inserted text, so that it is read while the focus stays where it is. Past the kept text
    // (what any client area could ever show) the text stops growing, and a press there is
    // announced at its end, so that every press is heard.
    void announceNewText();
    // Paints `region` and puts it on screen before it returns, with whatever else of the window
    // waits to be drawn (a button's face let go), in one drawing.
    void paintNow(const QRegion& region);
    // The same for what the last takeNewTextRegion() covered: where the backing store keeps
    // what was drawn (X11), only the new text is drawn there, over the paper and earlier text
    // it was printed on, which is the whole change; elsewhere the region is painted afresh.
    void paintNewTextNow(const QRegion& region);
    // Draws the text that the last takeNewTextRegion() covered, and nothing else, over what is
    // there: over what the earlier text was drawn on, it gives what paint() would.
    void paintNewText(QPainter& painter);

signals:
    // After a painting the window did not ask for with paintNow(): the first, an expose, a
    // resize, a zoom.
    void paintedUnasked();

public:
    // Gets the texts of `values` in `font` ready to print before they are printed: loads the
    // face, measures and shapes each text and makes its glyphs at `devicePixelRatio`, drawing
    // them where nobody sees. Printing them later costs only placing and drawing them, and
    // prints exactly what it would have printed unprepared. Other numbers made of the same
    // characters as these numbers' texts then need no shaping either, where the face allows.
    void prepare(const form::Font& font, std::span<const exercise::PrintValue> values,
                 qreal devicePixelRatio);
    [[nodiscard]] bool isPrepared(const form::Font& font, std::u16string_view text) const;
    // Whether `text` in `font` is put together from the glyphs of the prepared numbers'
    // characters rather than shaped: it draws the same either way.
    [[nodiscard]] bool composes(const form::Font& font, std::u16string_view text) const;

private:
    struct Shaped {
        QList<QGlyphRun> glyphs;
        // The same as QFontMetricsF::horizontalAdvance, from the same layout.
        double advance = 0;
    };

    struct Piece {
        quint32 glyph = 0;
        QPointF offset; // from the pen position
        double advance = 0;
    };

    struct FontEntry {
        FontEntry(const form::Font& entryKey, const QFont& entryFont);

        form::Font key;
        QFont font;
        QFontMetricsF metrics;
        // By the form's text number: only kept texts are shaped, so this stays as bounded as
        // the kept runs are. Shaping is the costly part of drawing, and the same few texts come
        // back on every press.
        QHash<std::uint32_t, QList<QGlyphRun>> shaped;
        // Texts prepared before they were printed, by their content: only a fixed few.
        QHash<QString, Shaped> prepared;
        // Texts measured and not yet drawn, by their content: a bounded few.
        QHash<QString, QList<QGlyphRun>> measured;
        // The glyph of each character the prepared numbers are made of, and how the face kerns
        // each pair of them, when it sets every pair as those two glyphs, kerned at most: no
        // ligature, no other glyph. A text of only these characters is then put together glyph
        // by glyph, exactly as shaping would set it, at a small part of shaping's cost: the
        // sums and products a press prints are new texts each time. Empty while not prepared,
        // or when the face sets some pair otherwise.
        QHash<char16_t, Piece> pieces;
        QHash<std::uint32_t, double> kerning; // by pairKey(); a pair not kerned is not here
        QRawFont piecesFont;
    };

    double advance(std::u16string_view text, const form::Font& font) override;
    int lineHeight(const form::Font& font) override;
    double textHeight(const form::Font& font) override;

    FontEntry& entryFor(const form::Font& font);
    template <typename Entries>
    [[nodiscard]] static auto* knownEntry(Entries& entries, const form::Font& font);
    static Shaped shape(const QString& text, const QFont& font);
    // The text put together from the entry's pieces; nothing when it has a character without one.
    static std::optional<Shaped> composed(const FontEntry& entry, QStringView text);
    // Composed where the entry's pieces allow, shaped where they do not.
    static Shaped composedOrShaped(const FontEntry& entry, const QString& text);
    static void learnPieces(FontEntry& entry, const QString& characters);
    static std::uint32_t pairKey(char16_t first, char16_t second);
    const QList<QGlyphRun>& glyphsOf(const form::PrintedText::Run& run);

    void paintEvent(QPaintEvent* event) override;
    void draw(QPainter& painter, const form::PrintedText::Run& run);
    [[nodiscard]] double scale() const;

    QString m_face;
    std::vector<FontEntry> m_fonts;
    form::PrintedText m_text;
    [[nodiscard]] bool keepsPixelsDrawn() const;

    int m_zoom = 100;
    bool m_paintingNow = false;
    // What paintNewTextNow() asked for, while it paints.
    std::optional<QRegion> m_newTextAsked;
    // The runs the last takeNewTextRegion() covered, by their place in the kept runs.
    std::size_t m_newRunsFrom = 0;
    std::size_t m_newRunsTo = 0;
    // All that was printed since the last announcement, kept or not: at most one press's text.
    std::u16string m_unannounced;
    std::size_t m_announcedLength = 0; // of the kept text
};

} // namespace window
