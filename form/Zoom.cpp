/*
 * Moves along the list of zoom steps, converts steps to and from text, words the announcements and
 * scales lengths. The functions keep no state. The searches up and down are binary, so the list
 * must stay in ascending order, and both parsers end in the same membership test, so a number they
 * return is a step.
 */
#include "Zoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace form::zoom {
namespace {

// Widens char by char, which is right for ASCII only; a multi-byte UTF-8 character would become
// several wrong units.
std::u16string widened(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

} // namespace

bool isStep(int percent)
{
    return std::find(steps.begin(), steps.end(), percent) != steps.end();
}

std::optional<int> stepAbove(int percent)
{
    // Finds the first step greater than `percent`: 150 gives 200, and 400 gives the end.
    const auto after = std::upper_bound(steps.begin(), steps.end(), percent);
    if (after == steps.end()) {
        return std::nullopt;
    }
    return *after;
}

std::optional<int> stepBelow(int percent)
{
    // Finds the first step not less than `percent`, so the one before it is smaller: 150 finds
    // itself and yields 125, while 100 finds the beginning and yields nothing.
    const auto at = std::lower_bound(steps.begin(), steps.end(), percent);
    if (at == steps.begin()) {
        return std::nullopt;
    }
    return *std::prev(at);
}

std::optional<int> parseStored(std::string_view text)
{
    // from_chars alone would take a sign, and stop quietly at trailing bytes.
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int percent = 0;
    // The result needs no check: one to three digits are at most 999, which fits an int.
    std::from_chars(text.data(), text.data() + text.size(), percent);
    if (!isStep(percent)) {
        return std::nullopt;
    }
    return percent;
}

std::optional<int> parsePercent(std::string_view text)
{
    // Only one sign is removed; "150%%" leaves "150%", which the digit test refuses.
    if (text.ends_with('%')) {
        text.remove_suffix(1);
    }
    return parseStored(text);
}

std::string storedText(int percent)
{
    return std::to_string(percent);
}

std::string stepList()
{
    std::string list;
    for (const int step : steps) {
        if (!list.empty()) {
            list += ", ";
        }
        list += std::to_string(step);
    }
    return list;
}

std::u16string announcement(int percent)
{
    return u"Масштаб " + widened(std::to_string(percent)) + u" %";
}

std::u16string refusalText(int percent, Refusal refusal)
{
    std::u16string text = announcement(percent);
    switch (refusal) {
    case Refusal::largest:
        return text + u", это наибольший";
    case Refusal::smallest:
        return text + u", это наименьший";
    case Refusal::doesNotFit:
        return text + u": крупнее окно не поместится на экране";
    }
    return text;
}

int scaled(int pixels, int percent)
{
    // The product is formed in double, so it cannot overflow int. Halves round away from zero: 350
    // at 125 % is 437.5 and becomes 438.
    return static_cast<int>(std::lround(static_cast<double>(pixels) * percent / normal));
}

} // namespace form::zoom
