#pragma once

#include "exercise/PrintSurface.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

namespace forms {

// The print surface of a window's client area. Printing places each item's text at the print
// position in the current font and colour and moves the position on, but draws nothing: every
// printed piece of text is kept instead, so that the window can draw it whenever it needs to,
// after being covered, minimised or resized as well as after a press.
//
// It never erases, scrolls or wraps. Text is kept only above the deepest point the client area
// can ever show; below that the print position still advances exactly, but nothing is stored,
// so memory stays flat however much is printed. Painting touches only the text in the area it
// is asked to paint.
class FormPrintSurface final : public exercise::PrintSurface {
public:
    struct Position {
        qreal x = 0;
        std::int64_t y = 0;
    };

    // deepestVisibleY: the largest client-area height the window can take, in its pixels.
    FormPrintSurface(const QFont& font, QColor foreColor, int deepestVisibleY);

    void setFontBold(bool bold) override;
    void setFontSize(std::int16_t points) override;
    void setForeColor(exercise::Color color) override;
    void print(std::span<const exercise::PrintItem> items) override;

    // Draws the kept text that reaches into `area`, from the run numbered `firstRun` on: runs
    // are numbered in the order printed, so a caller that has drawn the first n already can
    // draw just what came after.
    void paint(QPainter& painter, const QRect& area, std::size_t firstRun = 0) const;

    // The area that text printed since the last call covers, for the window to repaint once
    // rather than once for every piece of text.
    [[nodiscard]] QRect takeNewTextArea();

    [[nodiscard]] Position printPosition() const { return m_position; }
    [[nodiscard]] std::size_t keptRunCount() const { return m_runs.size(); }

private:
    // A text laid out once in one font. Laying out text is the costly part of both printing and
    // painting, and the same few texts (the element values, the labels) come back on every
    // press, so each is laid out once and its layout shared by every run that shows it.
    struct ShapedText {
        QList<QGlyphRun> glyphs; // placed from the text's top left corner
        qreal width = 0;
    };

    struct FontEntry {
        explicit FontEntry(const QFont& entryFont);

        QFont font;
        QFontMetricsF metrics;
        int lineHeight = 0;
        // Only texts of kept runs, so this stays as bounded as the runs are.
        QHash<QString, ShapedText> shaped;
    };

    // One piece of printed text, in the colour it was printed in; its glyphs carry their font.
    struct Run {
        QRectF bounds;
        QList<QGlyphRun> glyphs;
        QRgb color = 0;
    };

    static ShapedText shape(const QString& text, const QFont& font);
    void useFont(const QFont& font);
    void place(const QString& text);

    std::vector<FontEntry> m_fonts;
    std::uint16_t m_currentFont = 0;
    QRgb m_foreColor = 0;
    Position m_position;
    int m_deepestVisibleY = 0;
    qreal m_tallestRun = 0;
    std::vector<Run> m_runs; // in the order printed, so their tops never decrease
    QRectF m_newTextArea;
};

} // namespace forms
