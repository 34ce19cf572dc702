/*
 * Collects printed pieces with their colours into lines, then words each line by those colours.
 * Hearing a text opens a line if none is open, and a line end closes it; taking the speech empties
 * the store and gives each line one of three readings: all red, all blue or magenta, or plain
 * text.
 */
#include <form/PressSpeech.h>

#include <exercise/ExerciseLook.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace form {
namespace {

using namespace std::string_view_literals;

// Numbers print with a leading space to keep them apart on the line; a listener needs none.
std::u16string_view trimmed(std::u16string_view text)
{
    // Strips spaces at both ends; the result is a view into the argument's own characters.
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

// Says the pieces whose colour `keep` accepts, joined by commas. The first accepted piece brings
// the heading with it, so a heading is never said without a piece; if there is none, `none` is
// said instead.
template <typename Line, typename Keep>
void appendList(std::u16string& said, std::u16string_view heading, std::u16string_view none,
                const Line& line, Keep keep)
{
    bool any = false;
    for (const auto& piece : line) {
        if (!keep(piece.color)) {
            continue;
        }
        said += any ? u", "sv : heading;
        said += trimmed(piece.text);
        any = true;
    }
    said += any ? u"."sv : none;
}

void appendSentence(std::u16string& said, std::u16string_view sentence)
{
    if (sentence.empty()) {
        return;
    }
    if (!said.empty()) {
        said.push_back(u' ');
    }
    said += sentence;
}

// all_of holds for an empty range, so an empty line is refused explicitly and falls to the plain
// reading, which says nothing.
template <typename Line, typename Predicate>
bool allPieces(const Line& line, Predicate predicate)
{
    return !line.empty() && std::all_of(line.begin(), line.end(),
                                        [&](const auto& piece) { return predicate(piece.color); });
}

} // namespace

void PressSpeech::heard(std::u16string_view text, exercise::Color color)
{
    if (!m_lineOpen) {
        m_lines.emplace_back();
        m_lineOpen = true;
    }
    m_lines.back().push_back({std::u16string(text), color});
}

void PressSpeech::lineEnded()
{
    if (!m_lineOpen) {
        m_lines.emplace_back(); // an empty line says nothing, but keeps its place
    }
    m_lineOpen = false;
}

std::u16string PressSpeech::take()
{
    namespace look = exercise::look;
    const auto isRed = [](exercise::Color color) { return color == look::red; };
    const auto isEven = [](exercise::Color color) { return color == look::blue; };
    const auto isOdd = [](exercise::Color color) { return color == look::magenta; };
    const auto isParity = [&](exercise::Color color) { return isEven(color) || isOdd(color); };

    std::u16string said;
    // The exchange leaves the store empty for the next press, while the loop keeps the old lines
    // alive until it ends.
    for (const Line& line : std::exchange(m_lines, {})) {
        std::u16string sentence;
        if (allPieces(line, isRed)) {
            appendList(sentence, u"Элементы массива: "sv, {}, line, isRed);
        } else if (allPieces(line, isParity)) {
            // The line is read twice: with 3 and -5 in magenta and 12 in blue, the first pass says
            // 12 and the second says 3, -5.
            appendList(sentence, u"Чётные элементы: "sv, u"Чётных элементов нет."sv, line, isEven);
            sentence.push_back(u' ');
            appendList(sentence, u"Нечётные элементы: "sv, u"Нечётных элементов нет."sv, line,
                       isOdd);
        } else {
            for (const Piece& piece : line) {
                const std::u16string_view text = trimmed(piece.text);
                // Skipped before a space is added, so that a blank piece cannot leave one in front
                // of the full stop.
                if (text.empty()) {
                    continue;
                }
                // A label's "=" and its value print touching; spoken, they are two words.
                if (!sentence.empty() && sentence.back() != u' ') {
                    sentence.push_back(u' ');
                }
                sentence += text;
            }
            if (!sentence.empty()) {
                sentence.push_back(u'.');
            }
        }
        appendSentence(said, sentence);
    }
    // Needed when the last line was taken unfinished: left open, the next text heard would go to
    // the back of an empty list.
    m_lineOpen = false;
    return said;
}

} // namespace form
