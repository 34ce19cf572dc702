#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// How large a window layer shows the window, for a class at a projector or a pupil with low
// vision. The same few steps on every layer, so that a remembered zoom means the same window
// wherever it is read back. At 100 % the window is exactly its stored description; at any other
// step every length of the description is multiplied by the step before it becomes pixels, and
// text is drawn at the multiplied size from the face itself. Toolkit-free: a layer asks which
// step comes next and what to say, then lays itself out and draws.
namespace form::zoom {

inline constexpr int normal = 100;
inline constexpr std::array<int, 7> steps{100, 125, 150, 200, 250, 300, 400};

[[nodiscard]] bool isStep(int percent);

// The step after `percent` up or down the list, none past either end. `percent` is a step.
[[nodiscard]] std::optional<int> stepAbove(int percent);
[[nodiscard]] std::optional<int> stepBelow(int percent);

// The largest step up to `wanted` at which `fits` says the window fits the screen's work area;
// 100 % always, since the window at its own size is the screen's business, not the zoom's.
template <typename Fits>
[[nodiscard]] int largestFitting(int wanted, Fits fits)
{
    int chosen = normal;
    for (const int step : steps) {
        if (step > wanted) {
            break;
        }
        if (step == normal || fits(step)) {
            chosen = step;
        }
    }
    return chosen;
}

// A step as a user writes it: "150" or "150%"; nothing for anything else, other numbers
// included.
[[nodiscard]] std::optional<int> parsePercent(std::string_view text);
// A step as it is stored: the digits alone.
[[nodiscard]] std::optional<int> parseStored(std::string_view text);
[[nodiscard]] std::string storedText(int percent);

// "100, 125, …, 400", for messages that list the steps.
[[nodiscard]] std::string stepList();

// What a screen reader is told of a zoom key: the new zoom, or why it stayed.
enum class Refusal {
    Largest,    // no step above
    Smallest,   // no step below
    DoesNotFit, // the next step up would not fit the screen's work area
};
[[nodiscard]] std::u16string announcement(int percent);
[[nodiscard]] std::u16string refusalText(int percent, Refusal refusal);

// What start-up says, in one line for standard error, of a zoom kept where it cannot be used;
// the window opens at 100 % all the same. `where` names the file or the registry value; `found`
// is the kept text as read, shown safely (see OneLineText.h) whatever it holds.
[[nodiscard]] std::string keptNotAStep(std::string_view where, std::string_view found);
// `what` says what was found in place of text: "значение типа 4".
[[nodiscard]] std::string keptNotText(std::string_view where, std::string_view what);
[[nodiscard]] std::string keptUnreadable(std::string_view where, std::string_view reason);
// Said once, when a chosen zoom could not be kept for the next start.
[[nodiscard]] std::string notKept(int percent, std::string_view where, std::string_view reason);
// A zoom asked for on the command line that the screen cannot hold.
[[nodiscard]] std::string openedSmaller(int wanted, int opened);

// Scales a length of the stored description, in pixels at 100 %, to the zoom.
[[nodiscard]] int scaled(int pixels, int percent);

} // namespace form::zoom
