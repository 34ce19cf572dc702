/*
 * The setters only remember the current look, and print() stamps it on each item it stores.
 * lines() later cuts that flat record into lines, and the free functions reduce a line to its
 * text, its colour letters or its numbers for easy comparison. randomValuesFor works at the other
 * end: it turns wanted elements into the random values that produce them.
 */
#include "RecordingSurface.h"

#include <runtime/NumberText.h>

#include <string_view>

namespace testing_support {
namespace {

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t unit : text) {
        // The labels are Cyrillic and ASCII only: no surrogate pairs to care about.
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else {
            // Two bytes cover units up to 0x7FF. The letter U+0421 becomes 0xD0 (0xC0 | 0x10) and
            // 0xA1 (0x80 | 0x21).
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

std::string textOf(const exercise::PrintValue& value)
{
    if (const auto* integer = std::get_if<std::int16_t>(&value)) {
        return runtime::integerText(*integer);
    }
    if (const auto* single = std::get_if<float>(&value)) {
        return runtime::singleText(*single);
    }
    if (const auto* label = std::get_if<std::u16string_view>(&value)) {
        return utf8(*label);
    }
    // An item that carries no value, only a separator, adds no text.
    return {};
}

char letterOf(exercise::Color color)
{
    // Red sits in the lowest byte of the value and blue in the highest, the reverse of the usual
    // RRGGBB notation.
    switch (color.value) {
    case 0x0000FF:
        return 'R';
    case 0xFF0000:
        return 'B';
    case 0xFF00FF:
        return 'M';
    case 0x000000:
        return 'K';
    default:
        return '?';
    }
}

} // namespace

void RecordingSurface::setFontBold(bool newBold)
{
    bold = newBold;
}

void RecordingSurface::setFontSize(std::int16_t newPoints)
{
    points = newPoints;
}

void RecordingSurface::setForeColor(exercise::Color newColor)
{
    color = newColor;
}

void RecordingSurface::print(std::span<const exercise::PrintItem> items)
{
    for (const exercise::PrintItem& item : items) {
        // The look is copied at this moment, so later setter calls leave the items already printed
        // unchanged.
        printed.push_back({item, color, bold, points});
    }
}

std::vector<RecordingSurface::Line> RecordingSurface::lines() const
{
    // One line is open from the start, so back() is valid even for the first item.
    std::vector<Line> result(1);
    for (const PrintedItem& entry : printed) {
        if (!std::holds_alternative<std::monostate>(entry.item.value)) {
            result.back().push_back(entry);
        }
        if (entry.item.separator == exercise::Separator::EndLine) {
            result.emplace_back();
        }
    }
    // After a closing EndLine the last line is open but empty and is dropped. Blank lines further
    // up stay, and with nothing printed the result is empty.
    if (result.back().empty()) {
        result.pop_back();
    }
    return result;
}

std::string textOf(const RecordingSurface::Line& line)
{
    std::string text;
    for (const auto& entry : line) {
        text += textOf(entry.item.value);
    }
    return text;
}

std::string colorsOf(const RecordingSurface::Line& line)
{
    std::string letters;
    for (const auto& entry : line) {
        letters.push_back(letterOf(entry.color));
    }
    return letters;
}

std::vector<int> valuesOf(const RecordingSurface::Line& line)
{
    std::vector<int> values;
    for (const auto& entry : line) {
        // std::get throws std::bad_variant_access on a label or a float, so a line that is not
        // purely 16-bit integers fails the test.
        values.push_back(std::get<std::int16_t>(entry.item.value));
    }
    return values;
}

std::vector<float> randomValuesFor(const std::vector<int>& elements)
{
    std::vector<float> values;
    for (const int element : elements) {
        // The half puts r in the middle of the slot, away from rounding at its edges. Element 10
        // gives 17.5 / 28 = 0.625, and floor(0.625 * 28) - 7 is 10 again.
        values.push_back(static_cast<float>((element + 7 + 0.5) / 28.0));
    }
    return values;
}

} // namespace testing_support
