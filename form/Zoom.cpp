/*
 * Answers questions about the fixed list of zoom steps and words the messages about them. The list
 * must stay in ascending order, since stepAbove() and stepBelow() search it by halves. Text from
 * outside passes through parseStored(), after parsePercent() has taken off a percent sign, so both
 * accept listed steps alone. Speech is built as UTF-16, the lines for standard error as narrow
 * strings, and nothing is remembered between calls.
 */
#include <form/Zoom.h>

#include <form/OneLineText.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace form::zoom {
namespace {

// Enough to recognise what is there: a step has three digits, a foreign value may be anything.
constexpr std::size_t shownCharacters = 20;

std::string fallbackNote()
{
    return "; окно открыто в масштабе " + std::to_string(normal) + " %";
}

// Copies each char into one UTF-16 unit, which holds for ASCII alone: a Cyrillic letter in UTF-8
// would fall apart into two wrong units.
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
    // The first step greater than `percent`: 150 gives 200, and 400 gives the end of the list, so
    // nothing.
    const auto after = std::upper_bound(steps.begin(), steps.end(), percent);
    if (after == steps.end()) {
        return std::nullopt;
    }
    return *after;
}

std::optional<int> stepBelow(int percent)
{
    // The first step not less than `percent`, so the one before it is strictly smaller: 150 gives
    // 125. At 100 this is already the beginning, and std::prev would leave the array.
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
    // Three digits at most cannot overflow an int, and all of them were checked above, so the
    // result of from_chars needs no test.
    int percent = 0;
    std::from_chars(text.data(), text.data() + text.size(), percent);
    if (!isStep(percent)) {
        return std::nullopt;
    }
    return percent;
}

std::optional<int> parsePercent(std::string_view text)
{
    // One sign at most is taken off: "150%%" leaves "150%" and "%" leaves an empty text, both of
    // which parseStored() refuses.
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
    // `percent` is the zoom that stays, not the one that was refused.
    std::u16string text = announcement(percent);
    switch (refusal) {
    case Refusal::Largest:
        return text + u", это наибольший";
    case Refusal::Smallest:
        return text + u", это наименьший";
    case Refusal::DoesNotFit:
        return text + u": крупнее окно не поместится на экране";
    }
    return text;
}

std::string keptNotText(std::string_view where, std::string_view what)
{
    return "в " + std::string(where) + " не масштаб, а " + std::string(what) +
           ", не строка цифр (масштаб бывает " + stepList() + " %)" + fallbackNote();
}

std::string keptNotAStep(std::string_view where, std::string_view found)
{
    return "в " + std::string(where) + " не масштаб, а «" + oneLineText(found, shownCharacters) +
           "» (масштаб бывает " + stepList() + " %)" + fallbackNote();
}

std::string keptUnreadable(std::string_view where, std::string_view reason)
{
    return "сохранённый масштаб не прочитать из " + std::string(where) + ": " +
           std::string(reason) + fallbackNote();
}

std::string notKept(int percent, std::string_view where, std::string_view reason)
{
    return "масштаб " + std::to_string(percent) + " % не сохранить в " + std::string(where) + ": " +
           std::string(reason);
}

std::string openedSmaller(int wanted, int opened)
{
    return "в масштабе " + std::to_string(wanted) +
           " % окно не поместится на экране, оно открыто в масштабе " + std::to_string(opened) +
           " %";
}

int scaled(int pixels, int percent)
{
    // The product is taken as a double, so a long length cannot overflow int on the way. Halves
    // round away from zero: 5 at 150 % is 7.5 and gives 8. Lengths scaled apart may therefore
    // differ from their scaled sum: 8 + 8 against 15 for 10.
    return static_cast<int>(std::lround(static_cast<double>(pixels) * percent / normal));
}

} // namespace form::zoom
