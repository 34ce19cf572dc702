/*
 * Lays printed texts out as runs, each with an area, a font, a colour and an offset into one kept
 * text, and finds which character lies where. Printing places each text at the current position
 * and then moves that position; lookups rely on the runs being stored in print order, with offsets
 * and tops that never decrease. Text from tallestClientHeight down is still heard and transcribed
 * but gets no run, and its line ends are only counted. Remeasuring rebuilds all positions from the
 * runs, the kept line feeds and those counts.
 */
#include <form/PrintedText.h>

#include <form/PressSpeech.h>

#include <runtime/NumberText.h>
#include <runtime/RuntimeError.h>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace form {
namespace {

// Number texts are ASCII, so widening each byte is the whole conversion.
std::u16string widened(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

} // namespace

std::u16string printedText(const exercise::PrintValue& value)
{
    return std::visit(
        [](const auto& content) -> std::u16string {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::int16_t>) {
                return widened(runtime::integerText(content));
            } else if constexpr (std::is_same_v<Content, float>) {
                return widened(runtime::singleText(content));
            } else if constexpr (std::is_same_v<Content, std::u16string_view>) {
                return std::u16string(content);
            } else {
                return {};
            }
        },
        value);
}

// Areas that merely touch do not intersect: one ending at 10 and one starting at 10 share nothing.
bool PrintedText::Area::intersects(const Area& other) const
{
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

// An empty area on either side is left out, since its coordinates would stretch the union over a
// place that holds nothing.
void PrintedText::Area::unite(const Area& other)
{
    if (other.isEmpty()) {
        return;
    }
    if (isEmpty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

PrintedText::PrintedText(TextMetrics& metrics, Font initialFont, exercise::Color initialColor)
    : m_metrics(metrics)
    , m_foreColor(initialColor)
{
    useFont(initialFont);
}

// Runs and line ends refer to fonts by index, so a new font goes at the end and a known one gets
// its old index back.
void PrintedText::useFont(const Font& font)
{
    const auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
    if (known != m_fonts.end()) {
        m_currentFont = static_cast<std::uint16_t>(known - m_fonts.begin());
        return;
    }
    m_fonts.push_back(font);
    m_currentFont = static_cast<std::uint16_t>(m_fonts.size() - 1);
}

void PrintedText::setFontBold(bool bold)
{
    // A copy is changed, not the listed font, which earlier runs may still be using.
    Font font = currentFont();
    font.bold = bold;
    useFont(font);
}

void PrintedText::setFontSize(std::int16_t points)
{
    // Tested before anything changes, so a refused size leaves the current font as it was.
    if (points <= 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    Font font = currentFont();
    font.points = points;
    useFont(font);
}

void PrintedText::setForeColor(exercise::Color color)
{
    // A colour may use only its low 24 bits; a refused one leaves the current colour in place.
    if ((color.value & 0xFF000000U) != 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::ForeColorCallFailed);
    }
    m_foreColor = color;
}

void PrintedText::print(std::span<const exercise::PrintItem> items)
{
    for (const exercise::PrintItem& item : items) {
        // An item without a value prints no text, but its separator below still counts, so it can
        // end a line by itself.
        if (!std::holds_alternative<std::monostate>(item.value)) {
            place(printedText(item.value));
        }
        switch (item.separator) {
        case exercise::Separator::StayOnLine:
            break;
        case exercise::Separator::EndLine:
            // Each kept line feed gets one font entry, in the same order, and remeasure pairs them
            // up again. Further down, a count per font is enough, because only the total height is
            // needed.
            if (m_position.y < tallestClientHeight) {
                m_keptText.push_back(u'\n');
                m_keptLineEndFonts.push_back(m_currentFont);
            } else {
                // Grown to one count per known font and never shrunk, so the index below exists
                // and earlier counts survive.
                m_lineEndsPastKept.resize(std::max(m_lineEndsPastKept.size(), m_fonts.size()));
                ++m_lineEndsPastKept[m_currentFont];
            }
            if (m_transcript != nullptr) {
                m_transcript->push_back(u'\n');
            }
            if (m_speech != nullptr) {
                m_speech->lineEnded();
            }
            m_position.x = 0;
            // The font current at the line's end sets the step down, whatever fonts its texts were
            // printed in.
            m_position.y += m_metrics.lineHeight(currentFont());
            break;
        }
    }
}

// Transcript and speech come before the height test, so they get the whole text even where no run
// is kept; there the text only moves the position to the right.
void PrintedText::place(std::u16string_view text)
{
    if (m_transcript != nullptr) {
        m_transcript->append(text);
    }
    if (m_speech != nullptr) {
        m_speech->heard(text, m_foreColor);
    }
    if (m_position.y >= tallestClientHeight) {
        m_position.x += m_metrics.advance(text, currentFont());
        return;
    }
    Run run = placed(intern(text), m_position.x, m_position.y);
    // Taken before the text is appended, so it is the index of the run's first character in the
    // kept text.
    run.offset = static_cast<std::uint32_t>(m_keptText.size());
    m_runs.push_back(run);
    m_keptText.append(text);
    // Successive texts on one line share one area, and a new top starts another. Comparing the
    // tops exactly works because both are converted from whole numbers.
    if (m_newTextAreas.empty() || m_newTextAreas.back().top != run.bounds.top) {
        m_newTextAreas.push_back(run.bounds);
    } else {
        m_newTextAreas.back().unite(run.bounds);
    }
    m_position.x = run.bounds.right;
}

double PrintedText::advanceOf(std::uint32_t number, std::uint16_t font)
{
    // The font fills the upper half and the text number the lower 32 bits, so no two pairs
    // collide: font 2 with text 5 gives 0x200000005.
    const std::uint64_t key = (std::uint64_t{font} << 32U) | number;
    auto advance = m_advances.find(key);
    if (advance == m_advances.end()) {
        advance = m_advances.emplace(key, m_metrics.advance(m_texts[number], m_fonts[font])).first;
    }
    return advance->second;
}

// In the current font and colour; the offset is the caller's.
PrintedText::Run PrintedText::placed(std::uint32_t number, double left, std::int64_t top)
{
    const auto y = static_cast<double>(top);
    const Run run{
        {left, y, left + advanceOf(number, m_currentFont), y + m_metrics.textHeight(currentFont())},
        number,
        m_currentFont,
        m_foreColor,
        0};
    // firstRunReaching relies on this being no less than the height of any stored run.
    m_tallestRun = std::max(m_tallestRun, run.bounds.bottom - run.bounds.top);
    return run;
}

// Replays the layout with fresh measurements: runs keep their text, font, colour and offset, and
// only their areas are computed anew. The cached widths and the tallest height go first, or old
// measurements would leak into the new layout.
void PrintedText::remeasure()
{
    m_advances.clear();
    m_tallestRun = 0;
    m_newTextAreas.clear();
    // Must be read before the position is overwritten at the end.
    const bool lineOfTheMomentKept = m_position.y < tallestClientHeight;
    // placed works in the current font and colour, which the loop sets to each run's own, so both
    // are put back afterwards.
    const std::uint16_t currentFont = m_currentFont;
    const exercise::Color foreColor = m_foreColor;
    std::int64_t top = 0;
    double left = 0;
    std::size_t lineEnd = 0;
    std::size_t lineFeed = m_keptText.find(u'\n');
    // Ends every line whose line feed lies before the offset. In "ab\ncd" the runs start at 0 and
    // 3 and the line feed is at 2, so the second run goes one line down.
    const auto endLinesBefore = [&](std::size_t offset) {
        while (lineFeed < offset) {
            top += m_metrics.lineHeight(m_fonts[m_keptLineEndFonts[lineEnd++]]);
            left = 0;
            lineFeed = m_keptText.find(u'\n', lineFeed + 1);
        }
    };
    for (Run& run : m_runs) {
        endLinesBefore(run.offset);
        m_currentFont = run.font;
        m_foreColor = run.color;
        const std::uint32_t offset = run.offset;
        run = placed(run.text, left, top);
        run.offset = offset;
        left = run.bounds.right;
    }
    // Ends the lines left after the last run; the loop stops when find itself returns npos, which
    // is not below npos.
    endLinesBefore(std::u16string::npos);
    for (std::size_t font = 0; font < m_lineEndsPastKept.size(); ++font) {
        if (m_lineEndsPastKept[font] != 0) {
            // The order of these line ends was not kept and does not matter to the sum: three of
            // height 20 add 60.
            top += m_lineEndsPastKept[font] * m_metrics.lineHeight(m_fonts[font]);
            left = 0;
        }
    }
    // Text past the kept lines on the line of the moment was never kept: where it ended stays.
    if (lineOfTheMomentKept) {
        m_position.x = left;
    }
    m_position.y = top;
    m_currentFont = currentFont;
    m_foreColor = foreColor;
}

// Equal texts share one number, and with it one stored copy and one cached width per font. The
// number is read before the text is added, so it is the text's index in m_texts.
std::uint32_t PrintedText::intern(std::u16string_view text)
{
    const auto known = m_textNumbers.find(text);
    if (known != m_textNumbers.end()) {
        return known->second;
    }
    const auto number = static_cast<std::uint32_t>(m_texts.size());
    m_textNumbers.emplace(m_texts.emplace_back(text), number);
    return number;
}

std::vector<PrintedText::Area> PrintedText::takeNewTextAreas()
{
    // Leaves the list empty, so each area is handed out once.
    return std::exchange(m_newTextAreas, {});
}

const PrintedText::Run* PrintedText::runHolding(std::size_t offset) const
{
    // Runs start further into the kept text the later they were printed: the last one starting
    // at or before the offset is the only one that can hold it.
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                         [](std::size_t value, const Run& run) { return value < run.offset; });
    if (after == m_runs.begin()) {
        return nullptr;
    }
    const Run& run = *std::prev(after);
    // Refuses an offset in the gap after a run: with "ab" at 0, offset 2 is the line feed and
    // belongs to no run.
    return offset - run.offset < textOf(run).size() ? &run : nullptr;
}

double PrintedText::edgeAfter(const Run& run, std::size_t characters) const
{
    const std::u16string_view text = textOf(run);
    // Both ends come from the stored bounds, so the outer characters meet the run's area exactly
    // and nothing is measured.
    if (characters == 0) {
        return run.bounds.left;
    }
    if (characters >= text.size()) {
        return run.bounds.right;
    }
    // Measured as one piece, so that kerning between the characters counts as it does in drawing.
    return run.bounds.left + m_metrics.advance(text.substr(0, characters), fontOf(run));
}

// A character spans the edges after the text before it and after itself. An offset no run holds,
// such as a line feed's, gives a default area.
PrintedText::Area PrintedText::characterArea(std::size_t offset) const
{
    const Run* run = runHolding(offset);
    if (run == nullptr) {
        return {};
    }
    const std::size_t before = offset - run->offset;
    return {edgeAfter(*run, before), run->bounds.top, edgeAfter(*run, before + 1),
            run->bounds.bottom};
}

std::optional<std::size_t> PrintedText::offsetAt(double x, double y) const
{
    for (std::size_t at = firstRunReaching(y); at < m_runs.size(); ++at) {
        const Run& run = m_runs[at];
        // Later runs start no higher, so none of them can cover y either.
        if (run.bounds.top > y) {
            break;
        }
        // Goes on instead of stopping, since a neighbour on the same line may still cover the
        // point.
        if (y >= run.bounds.bottom || x < run.bounds.left || x >= run.bounds.right) {
            continue;
        }
        const std::size_t length = textOf(run).size();
        // The first edge beyond x closes the character under it: with edges at 8, 15 and 24 from a
        // left of 0, x = 10 falls in the second. The last edge needs no test, as x is already
        // known to be left of it.
        for (std::size_t characters = 1; characters < length; ++characters) {
            if (x < edgeAfter(run, characters)) {
                return run.offset + characters - 1;
            }
        }
        return run.offset + length - 1;
    }
    return std::nullopt;
}

std::size_t PrintedText::firstRunReaching(double top) const
{
    // Tops never decrease, so the runs that can reach down to `top` start at one place.
    const double earliestTop = top - m_tallestRun;
    // With a tallest run of 30 and `top` at 100, the search starts at the first run whose top is
    // 70 or more; anything earlier ends above 100.
    const auto first =
        std::lower_bound(m_runs.begin(), m_runs.end(), earliestTop,
                         [](const Run& run, double value) { return run.bounds.top < value; });
    return static_cast<std::size_t>(first - m_runs.begin());
}

} // namespace form
