#include "RecordingSurface.h"

#include <charconv>
#include <cstdio>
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
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

std::string describe(const exercise::PrintItem& item)
{
    std::string text;
    if (const auto* integer = std::get_if<std::int16_t>(&item.value)) {
        text = std::to_string(*integer);
    } else if (const auto* single = std::get_if<float>(&item.value)) {
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, *single);
        text = std::string(digits, result.ptr) + "f";
    } else if (const auto* label = std::get_if<std::u16string_view>(&item.value)) {
        text = '"' + utf8(*label) + '"';
    } else {
        text = "nothing";
    }
    return text + (item.separator == exercise::Separator::EndLine ? " end" : " stay");
}

} // namespace

void RecordingSurface::setFontBold(bool newBold)
{
    bold = newBold;
    calls.push_back(newBold ? "bold true" : "bold false");
}

void RecordingSurface::setFontSize(std::int16_t newPoints)
{
    points = newPoints;
    calls.push_back("size " + std::to_string(newPoints));
}

void RecordingSurface::setForeColor(exercise::Color newColor)
{
    color = newColor;
    char text[16];
    std::snprintf(text, sizeof text, "color %06X", newColor.value);
    calls.emplace_back(text);
}

void RecordingSurface::print(std::span<const exercise::PrintItem> items)
{
    std::string call = "print";
    for (const exercise::PrintItem& item : items) {
        call += (call.size() == 5 ? " " : ", ") + describe(item);
        printed.push_back({item, color, bold, points});
    }
    calls.push_back(call);
}

std::vector<std::vector<RecordingSurface::PrintedItem>> RecordingSurface::lines() const
{
    std::vector<std::vector<PrintedItem>> result(1);
    for (const PrintedItem& entry : printed) {
        if (!std::holds_alternative<std::monostate>(entry.item.value)) {
            result.back().push_back(entry);
        }
        if (entry.item.separator == exercise::Separator::EndLine) {
            result.emplace_back();
        }
    }
    if (result.back().empty()) {
        result.pop_back();
    }
    return result;
}

std::vector<float> randomValuesFor(const std::vector<int>& elements)
{
    std::vector<float> values;
    for (const int element : elements) {
        // The middle of the element's slot of [0, 1), well away from either edge.
        values.push_back(static_cast<float>((element + 7 + 0.5) / 28.0));
    }
    return values;
}

} // namespace testing_support
