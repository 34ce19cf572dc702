#include "PrintedText.h"

#include "PressSpeech.h"

#include "runtime/NumberText.h"
#include "runtime/RuntimeError.h"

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

bool PrintedText::Area::intersects(const Area& other) const
{
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}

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
    Font font = currentFont();
    font.bold = bold;
    useFont(font);
}

void PrintedText::setFontSize(std::int16_t points)
{
    if (points <= 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    Font font = currentFont();
    font.points = points;
    useFont(font);
}

void PrintedText::setForeColor(exercise::Color color)
{
    if ((color.value & 0xFF000000U) != 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::ForeColorCallFailed);
    }
    m_foreColor = color;
}

void PrintedText::print(std::span<const exercise::PrintItem> items)
{
    for (const exercise::PrintItem& item : items) {
        if (!std::holds_alternative<std::monostate>(item.value)) {
            place(printedText(item.value));
        }
        switch (item.separator) {
        case exercise::Separator::StayOnLine:
            break;
        case exercise::Separator::EndLine:
            if (m_position.y < tallestClientHeight) {
                m_keptText.push_back(u'\n');
            }
            if (m_transcript != nullptr) {
                m_transcript->push_back(u'\n');
            }
            if (m_speech != nullptr) {
                m_speech->lineEnded();
            }
            m_position.x = 0;
            m_position.y += m_metrics.lineHeight(currentFont());
            break;
        }
    }
}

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
    const std::uint32_t number = keep(text);
    const std::uint64_t key = (std::uint64_t{m_currentFont} << 32U) | number;
    auto advance = m_advances.find(key);
    if (advance == m_advances.end()) {
        advance = m_advances.emplace(key, m_metrics.advance(text, currentFont())).first;
    }
    const auto top = static_cast<double>(m_position.y);
    const Run run{{m_position.x, top, m_position.x + advance->second,
                   top + m_metrics.textHeight(currentFont())},
                  number,
                  m_currentFont,
                  m_foreColor,
                  static_cast<std::uint32_t>(m_keptText.size())};
    m_runs.push_back(run);
    m_keptText.append(text);
    m_tallestRun = std::max(m_tallestRun, run.bounds.bottom - run.bounds.top);
    if (m_newTextAreas.empty() || m_newTextAreas.back().top != run.bounds.top) {
        m_newTextAreas.push_back(run.bounds);
    } else {
        m_newTextAreas.back().unite(run.bounds);
    }
    m_position.x = run.bounds.right;
}

std::uint32_t PrintedText::keep(std::u16string_view text)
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
    return offset - run.offset < textOf(run).size() ? &run : nullptr;
}

double PrintedText::edgeAfter(const Run& run, std::size_t characters) const
{
    const std::u16string_view text = textOf(run);
    if (characters == 0) {
        return run.bounds.left;
    }
    if (characters >= text.size()) {
        return run.bounds.right;
    }
    // Measured as one piece, so that kerning between the characters counts as it does in drawing.
    return run.bounds.left + m_metrics.advance(text.substr(0, characters), fontOf(run));
}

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
        if (run.bounds.top > y) {
            break;
        }
        if (y >= run.bounds.bottom || x < run.bounds.left || x >= run.bounds.right) {
            continue;
        }
        const std::size_t length = textOf(run).size();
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
    const auto first =
        std::lower_bound(m_runs.begin(), m_runs.end(), earliestTop,
                         [](const Run& run, double value) { return run.bounds.top < value; });
    return static_cast<std::size_t>(first - m_runs.begin());
}

} // namespace form
