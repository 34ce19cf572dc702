#pragma once

#include <exercise/PrintSurface.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace form {

class PressSpeech;

// The tallest a client area can be made, in pixels: twice the height of an 8K screen. Nothing
// printed below it can ever come into sight, so nothing below it is kept.
inline constexpr int tallestClientHeight = 8640;

// The window's font as the program sets it. The face is the window layer's choice.
struct Font {
    bool bold = false;
    std::int16_t points = 0;

    friend bool operator==(const Font&, const Font&) = default;
};

// The text a value prints as: nothing for no value.
[[nodiscard]] std::u16string printedText(const exercise::PrintValue& value);

// How wide and tall text is in the window layer's face, in the client area's pixels. Each window
// layer measures with its own toolkit; the print position depends on nothing else.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;

    [[nodiscard]] virtual double advance(std::u16string_view text, const Font& font) = 0;
    // From the top of one line to the top of the next.
    [[nodiscard]] virtual int lineHeight(const Font& font) = 0;
    // How tall a drawn piece of text is, from its top.
    [[nodiscard]] virtual double textHeight(const Font& font) = 0;
};

// A client area's print surface, the same under every window layer: printing places each item's
// text at the print position in the current font and colour and moves the position on, and keeps
// what was printed so that the window layer can draw it whenever it needs to. It draws nothing.
//
// It never erases, scrolls or wraps. Text is kept only above tallestClientHeight; below that the
// print position still advances exactly, but nothing is stored, so memory stays flat however
// much is printed.
//
// What is kept can also be read rather than seen, for a screen reader: keptText() holds it line
// by line as on screen, and a transcript and a PressSpeech, while attached, hear everything
// printed.
class PrintedText final : public exercise::PrintSurface {
public:
    struct Position {
        double x = 0;
        std::int64_t y = 0;
    };

    struct Area {
        double left = 0;
        double top = 0;
        double right = 0; // exclusive
        double bottom = 0;

        [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
        [[nodiscard]] bool intersects(const Area& other) const;
        void unite(const Area& other);
    };

    // One piece of printed text, in the font and colour it was printed in.
    struct Run {
        Area bounds;
        std::uint32_t text = 0; // see textOf()
        std::uint16_t font = 0; // see fontOf()
        exercise::Color color;
        std::uint32_t offset = 0; // where its text starts in keptText()
    };

    PrintedText(TextMetrics& metrics, Font initialFont, exercise::Color initialColor);

    // A size of no points, or a colour that is not 0x00BBGGRR, fails the call.
    void setFontBold(bool bold) override;
    void setFontSize(std::int16_t points) override;
    void setForeColor(exercise::Color color) override;
    void print(std::span<const exercise::PrintItem> items) override;

    [[nodiscard]] Position printPosition() const { return m_position; }
    [[nodiscard]] const Font& currentFont() const { return m_fonts[m_currentFont]; }
    [[nodiscard]] exercise::Color foreColor() const { return m_foreColor; }

    // In the order printed, so their tops never decrease.
    [[nodiscard]] const std::vector<Run>& runs() const { return m_runs; }
    [[nodiscard]] std::u16string_view textOf(const Run& run) const { return m_texts[run.text]; }
    [[nodiscard]] const Font& fontOf(const Run& run) const { return m_fonts[run.font]; }
    // Every kept text has a number below this, so a window layer can keep what it derives from
    // each text (its shaped glyphs, say) in a plain array.
    [[nodiscard]] std::size_t keptTextCount() const { return m_texts.size(); }

    // The runs whose bounds widened by `overhang` on each side reach into `area`: a glyph may be
    // drawn a little past its advance.
    template <typename Visit>
    void forEachRunIn(const Area& area, double overhang, Visit visit) const
    {
        for (std::size_t at = firstRunReaching(area.top); at < m_runs.size(); ++at) {
            const Run& run = m_runs[at];
            if (run.bounds.top >= area.bottom) {
                return;
            }
            const Area widened{run.bounds.left - overhang, run.bounds.top,
                               run.bounds.right + overhang, run.bounds.bottom};
            if (widened.intersects(area)) {
                visit(run);
            }
        }
    }

    // Lays everything kept out again, and moves the print position, as if all of it had been
    // printed in the metrics as they are now: for a window layer whose text has changed size
    // (a zoom, another DPI), so that the window shows what one started at that size would, and
    // the next print goes where it would go there. What lies below tallestClientHeight was never
    // kept; its line ends count, in the fonts they were printed in. The new text areas are
    // dropped: all of it is to be drawn again.
    void remeasure();

    // The areas that text printed since the last call covers, one for each line it reached, in
    // the order printed: for the window to draw once rather than once for every piece of text,
    // and no more than the text covers.
    [[nodiscard]] std::vector<Area> takeNewTextAreas();

    // The kept text as it is read, line by line as on screen: the kept runs' texts in the order
    // printed, and a line feed for every line end above tallestClientHeight. Offsets into it
    // count UTF-16 code units.
    [[nodiscard]] std::u16string_view keptText() const { return m_keptText; }
    // The kept run that holds the character at `offset` in keptText(); none for a line feed.
    [[nodiscard]] const Run* runHolding(std::size_t offset) const;
    // Where the character at `offset` in keptText() is drawn; empty for a line feed.
    [[nodiscard]] Area characterArea(std::size_t offset) const;
    // The offset in keptText() of the character drawn at (x, y), if any is.
    [[nodiscard]] std::optional<std::size_t> offsetAt(double x, double y) const;

    // From now on everything printed is also added to `transcript` the way keptText() reads it,
    // kept or not, until another transcript or none (nullptr) is attached. Its owner keeps it
    // short, by emptying it, and keeps it alive while attached.
    void attachTranscript(std::u16string* transcript) { m_transcript = transcript; }
    // The same for what a listener is told: `speech` hears each printed text with its colour.
    void attachSpeech(PressSpeech* speech) { m_speech = speech; }

private:
    [[nodiscard]] std::size_t firstRunReaching(double top) const;
    // From the left edge of the run to just past its first `characters` characters.
    [[nodiscard]] double edgeAfter(const Run& run, std::size_t characters) const;
    void useFont(const Font& font);
    void place(std::u16string_view text);
    // The number of this text among the kept ones, kept now if it is new: each text once.
    [[nodiscard]] std::uint32_t intern(std::u16string_view text);
    [[nodiscard]] double advanceOf(std::uint32_t number, std::uint16_t font);
    [[nodiscard]] Run placed(std::uint32_t number, double left, std::int64_t top);

    TextMetrics& m_metrics;
    std::vector<Font> m_fonts;
    std::uint16_t m_currentFont = 0;
    exercise::Color m_foreColor;
    Position m_position;

    std::vector<Run> m_runs;
    // The font of each line end that has its line feed in m_keptText, in order; and how many
    // line ends there were past those, in each font (by its number).
    std::vector<std::uint16_t> m_keptLineEndFonts;
    std::vector<std::int64_t> m_lineEndsPastKept;
    double m_tallestRun = 0;
    std::vector<Area> m_newTextAreas;
    std::u16string m_keptText;
    std::u16string* m_transcript = nullptr;
    PressSpeech* m_speech = nullptr;

    // Only texts of kept runs, so these stay as bounded as the runs are. Measuring is what
    // printing costs, and the same few texts come back on every press: each kept text is
    // measured once in each font.
    std::deque<std::u16string> m_texts; // a deque, so the keys below stay valid as it grows
    std::unordered_map<std::u16string_view, std::uint32_t> m_textNumbers;
    std::unordered_map<std::uint64_t, double> m_advances; // by font and text number
};

} // namespace form
