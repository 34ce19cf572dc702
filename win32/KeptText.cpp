/*
 * Turns print items into runs of text, each placed at the current position with the font and
 * colour set at that moment. The setters affect later printing only, since every run holds its own
 * copy of the look. print() also gathers the area covered by new runs until takeNewTextArea()
 * collects it, and firstRunReaching() uses the order of the runs to find where drawing can start.
 */
#include "KeptText.h"

#include "runtime/NumberText.h"
#include "runtime/RuntimeError.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace win32 {
namespace {

std::u16string itemText(const exercise::PrintValue& value)
{
    const auto widened = [](const std::string& ascii) {
        // Widens byte by byte, which is right only for ASCII, as number text is.
        return std::u16string(ascii.begin(), ascii.end());
    };
    return std::visit(
        [&](const auto& content) -> std::u16string {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::int16_t>) {
                return widened(runtime::integerText(content));
            } else if constexpr (std::is_same_v<Content, float>) {
                return widened(runtime::singleText(content));
            } else if constexpr (std::is_same_v<Content, std::u16string_view>) {
                // Copied, because the run outlives the caller's view.
                return std::u16string(content);
            } else {
                return {};
            }
        },
        value);
}

} // namespace

// The measure is held by reference and must outlive this object.
KeptText::KeptText(TextMeasure& measure, PrintFont font, exercise::Color foreColor,
                   double deepestVisibleY)
    : m_measure(measure)
    , m_font(font)
    , m_color(foreColor)
    , m_deepestVisibleY(deepestVisibleY)
{
}

void KeptText::setFontBold(bool bold)
{
    m_font.bold = bold;
}

void KeptText::setFontSize(std::int16_t points)
{
    // Refused before anything is stored, so the previous size stays in force after the error.
    if (points <= 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    m_font.points = points;
}

void KeptText::setForeColor(exercise::Color color)
{
    m_color = color;
}

void KeptText::print(std::span<const exercise::PrintItem> items)
{
    for (const exercise::PrintItem& item : items) {
        // An item without a value adds no run, but its separator below still counts, so it can end
        // a line.
        if (!std::holds_alternative<std::monostate>(item.value)) {
            std::u16string text = itemText(item.value);
            const double width = m_measure.advance(m_font, text);
            // Tested on the top of the text: with a limit of 500, text starting at 499 is kept
            // even if it reaches past, and text starting at 500 is not. The position moves on
            // either way.
            if (m_y < m_deepestVisibleY) {
                const Bounds bounds{m_x, m_y, m_x + width, m_y + m_measure.textHeight(m_font)};
                m_tallestRun = std::max(m_tallestRun, bounds.bottom - bounds.top);
                // An empty area is replaced, not merged, or its zero corner would stretch the
                // result to the origin.
                m_newTextArea = m_newTextArea.empty()
                                    ? bounds
                                    : Bounds{std::min(m_newTextArea.left, bounds.left),
                                             std::min(m_newTextArea.top, bounds.top),
                                             std::max(m_newTextArea.right, bounds.right),
                                             std::max(m_newTextArea.bottom, bounds.bottom)};
                m_runs.push_back({std::move(text), m_color, m_font, bounds});
            }
            m_x += width;
        }
        switch (item.separator) {
        case exercise::Separator::StayOnLine:
            break;
        case exercise::Separator::EndLine:
            m_x = 0;
            // The step down comes from the font current when the line ends.
            m_y += m_measure.lineHeight(m_font);
            break;
        }
    }
}

std::size_t KeptText::firstRunReaching(double top) const
{
    // Tops are sorted, bottoms need not be, so the search backs up by the tallest run. With a
    // tallest of 20 and a top of 100 it starts at the first run whose top is at least 80; one at
    // 79 ends by 99.
    const auto first = std::lower_bound(
        m_runs.begin(), m_runs.end(), top - m_tallestRun,
        [](const Run& run, double runTop) { return run.bounds.top < runTop; });
    return static_cast<std::size_t>(first - m_runs.begin());
}

KeptText::Bounds KeptText::takeNewTextArea()
{
    // Resets the area as it hands it over, so the same text is not reported twice; empty if
    // nothing was kept since the last call.
    return std::exchange(m_newTextArea, Bounds{});
}

} // namespace win32
