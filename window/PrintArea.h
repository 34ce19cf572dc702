#pragma once

#include "form/PrintedText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace window {

// A client area's printed text under Qt: the print surface measures in the window's face, and
// the text it keeps is drawn with Qt. What is printed where is the form's business; this adds
// only the face, the metrics and the drawing.
class PrintArea final : private form::TextMetrics {
public:
    // face: the family every printed text is set in, at whatever size and weight is printed.
    PrintArea(QString face, std::int16_t initialPoints, exercise::Color initialColor);

    [[nodiscard]] form::PrintedText& surface() { return m_text; }
    [[nodiscard]] const form::PrintedText& surface() const { return m_text; }

    // Draws the kept text that reaches into `area`, over whatever is there.
    void paint(QPainter& painter, const QRect& area);

    // The area that text printed since the last call covers, for the window to repaint once.
    [[nodiscard]] QRect takeNewTextArea();

private:
    struct FontEntry {
        FontEntry(const form::Font& entryKey, const QFont& entryFont);

        form::Font key;
        QFont font;
        QFontMetricsF metrics;
        // By the form's text number: only kept texts are shaped, so this stays as bounded as
        // the kept runs are. Shaping is the costly part of drawing, and the same few texts come
        // back on every press.
        QHash<std::uint32_t, QList<QGlyphRun>> shaped;
    };

    double advance(std::u16string_view text, const form::Font& font) override;
    int lineHeight(const form::Font& font) override;
    double textHeight(const form::Font& font) override;

    FontEntry& entryFor(const form::Font& font);
    const QList<QGlyphRun>& glyphsOf(const form::PrintedText::Run& run);

    QString m_face;
    std::vector<FontEntry> m_fonts;
    form::PrintedText m_text;
};

} // namespace window
