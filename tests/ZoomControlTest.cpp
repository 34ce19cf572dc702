/*
 * Feeds key presses and wheel turns to a ZoomControl and checks what it answers: whether the event
 * was its own, the new zoom if there is one, and the words to say. Each table row starts one
 * control at a given zoom and hands it a list of events in turn, so what the control remembers
 * between events, such as part of a wheel notch or a refusal already said, shows in the later
 * answers. The size of the screen is stood in for by a function that tells whether a step fits.
 * Two single tests cover the opening zoom and when that function is asked.
 */
#include <form/ZoomControl.h>

#include "TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using form::WheelTurn;
using form::ZoomChange;
using form::ZoomControl;
using form::ZoomKey;
using form::ZoomOutcome;
using testing_support::rowName;
using testing_support::TableRow;

// A screen that holds every step up to `largestFitting`.
ZoomControl::Fits fitsUpTo(int largestFitting)
{
    // Captures the limit by value, as the function returned outlives this call.
    return [largestFitting](int percent) { return percent <= largestFitting; };
}

// One event as a layer hands it over, and what the control is to answer.
struct Event {
    // The alternative held decides whether the test calls key() or wheel().
    std::variant<ZoomKey, WheelTurn> input;
    // False only for a turn that is not meant for the zoom, which the layer may then use
    // otherwise.
    bool taken = true;
    // Empty when the zoom stays as it is, even if something is said.
    std::optional<int> zoom;
    // Empty when nothing is to be said, as for part of a notch or a refusal repeated by a held
    // key.
    std::u16string speech;
};

// A fresh press: a refusal is said even if the press before it was refused in the same words.
ZoomKey press(ZoomChange change)
{
    return {change, false};
}

// The repeat of a key kept down, for which the same refusal is not said again.
ZoomKey held(ZoomChange change)
{
    return {change, true};
}

// A turn with Control down, in the wheel's own units: 120 is one notch, and a positive delta makes
// the window larger. The one turn without Control is written out in its row.
WheelTurn turn(int delta)
{
    return {delta, true};
}

// The name sits in braces of its own in each row because it belongs to the base, TableRow.
struct ZoomRow : TableRow {
    // The zoom before the first event, which has to be one of the steps.
    int from;
    int screenHolds; // the largest step that fits
    std::vector<Event> events;
};

class ZoomEvents : public testing::TestWithParam<ZoomRow> {};

// One control lives through all the events of a row, so their order matters, and an early wrong
// answer can bring wrong ones after it.
TEST_P(ZoomEvents, decideTheZoomAndWhatIsSaid)
{
    ZoomControl control(GetParam().from);
    const ZoomControl::Fits fits = fitsUpTo(GetParam().screenHolds);
    int index = 0;
    for (const Event& event : GetParam().events) {
        // Adds the event's place in the row, counted from 0, to a failure, which otherwise names
        // only the row.
        SCOPED_TRACE("event " + std::to_string(index++));
        const ZoomOutcome outcome = std::holds_alternative<ZoomKey>(event.input)
                                        ? control.key(std::get<ZoomKey>(event.input), fits)
                                        : control.wheel(std::get<WheelTurn>(event.input), fits);
        EXPECT_EQ(outcome.taken, event.taken);
        EXPECT_EQ(outcome.zoom, event.zoom);
        EXPECT_EQ(outcome.speech, event.speech);
    }
}

// Short names that keep the rows below readable.
constexpr auto Larger = ZoomChange::Larger;
constexpr auto Smaller = ZoomChange::Smaller;
constexpr auto Normal = ZoomChange::Normal;

// The steps are 100, 125, 150, 200, 250, 300 and 400. Parts of a notch add up: 50 + 50 + 20 = 120
// takes 100 to 125. A turn the other way drops what was gathered: after 100, the turns -100 and
// -20 make one notch down, from 150 to 125. A turn of 360 from 300 is three notches: the first
// reaches 400, the second is refused, and one sentence tells both. With touchpad parts of 60 the
// second completes a notch and is refused aloud, the fourth completes another and is refused in
// silence.
INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomEvents,
    testing::Values(
        ZoomRow{
            {"largerTakesTheNextStep"}, 100, 400, {{press(Larger), true, 125, u"Масштаб 125 %"}}},
        ZoomRow{{"smallerTakesTheStepBelow"},
                200,
                400,
                {{press(Smaller), true, 150, u"Масштаб 150 %"}}},
        ZoomRow{{"normalGoesBackToOneHundred"},
                300,
                400,
                {{press(Normal), true, 100, u"Масштаб 100 %"}}},
        ZoomRow{{"normalAtOneHundredIsAnsweredAndChangesNothing"},
                100,
                400,
                {{press(Normal), true, std::nullopt, u"Масштаб 100 %"}}},
        ZoomRow{{"largestIsRefused"},
                400,
                400,
                {{press(Larger), true, std::nullopt, u"Масштаб 400 %, это наибольший"}}},
        ZoomRow{{"smallestIsRefused"},
                100,
                400,
                {{press(Smaller), true, std::nullopt, u"Масштаб 100 %, это наименьший"}}},
        ZoomRow{{"aStepTooLargeForTheScreenIsRefused"},
                150,
                150,
                {{press(Larger), true, std::nullopt,
                  u"Масштаб 150 %: крупнее окно не поместится на экране"}}},
        // A held key moves on with each repeat, and says a refusal once, not thirty times a
        // second; let go and pressed again, it says it again.
        ZoomRow{{"aHeldKeySaysItsRefusalOnce"},
                250,
                400,
                {{press(Larger), true, 300, u"Масштаб 300 %"},
                 {held(Larger), true, 400, u"Масштаб 400 %"},
                 {held(Larger), true, std::nullopt, u"Масштаб 400 %, это наибольший"},
                 {held(Larger), true, std::nullopt, u""},
                 {held(Larger), true, std::nullopt, u""},
                 {press(Larger), true, std::nullopt, u"Масштаб 400 %, это наибольший"}}},
        ZoomRow{{"aHeldKeySaysADifferentRefusal"},
                100,
                400,
                {{press(Smaller), true, std::nullopt, u"Масштаб 100 %, это наименьший"},
                 {held(Larger), true, 125, u"Масштаб 125 %"},
                 {held(Smaller), true, 100, u"Масштаб 100 %"},
                 {held(Smaller), true, std::nullopt, u"Масштаб 100 %, это наименьший"}}},
        ZoomRow{{"aNotchIsOneStep"}, 100, 400, {{turn(120), true, 125, u"Масштаб 125 %"}}},
        ZoomRow{{"aNotchTowardsTheUserIsSmaller"},
                150,
                400,
                {{turn(-120), true, 125, u"Масштаб 125 %"}}},
        ZoomRow{{"twoNotchesAtOnceAreTwoStepsSaidOnce"},
                100,
                400,
                {{turn(240), true, 150, u"Масштаб 150 %"}}},
        ZoomRow{{"partsOfANotchAddUp"},
                100,
                400,
                {{turn(50), true, std::nullopt, u""},
                 {turn(50), true, std::nullopt, u""},
                 {turn(20), true, 125, u"Масштаб 125 %"}}},
        ZoomRow{{"aTurnBackStartsTheCountAfresh"},
                150,
                400,
                {{turn(100), true, std::nullopt, u""},
                 {turn(-100), true, std::nullopt, u""},
                 {turn(-20), true, 125, u"Масштаб 125 %"}}},
        ZoomRow{{"aTurnWithoutControlIsNotTheZoomsAndStartsAfresh"},
                100,
                400,
                {{turn(100), true, std::nullopt, u""},
                 {WheelTurn{100, false}, false, std::nullopt, u""},
                 {turn(100), true, std::nullopt, u""},
                 {turn(20), true, 125, u"Масштаб 125 %"}}},
        // The step taken, then the refusal that stopped the turn, naming where it stopped.
        ZoomRow{{"aTurnPastTheLargestStopsThereAndSaysSo"},
                300,
                400,
                {{turn(360), true, 400, u"Масштаб 400 %, это наибольший"}}},
        ZoomRow{{"aTurnPastTheScreenStopsWhereItFits"},
                100,
                150,
                {{turn(480), true, 150, u"Масштаб 150 %: крупнее окно не поместится на экране"}}},
        // Each notch turned on is a gesture of its own; the fractions of one that a touchpad
        // sends go on from the refusal and do not say it again.
        ZoomRow{{"aWheelSaysARefusalForEachNotch"},
                400,
                400,
                {{turn(120), true, std::nullopt, u"Масштаб 400 %, это наибольший"},
                 {turn(120), true, std::nullopt, u"Масштаб 400 %, это наибольший"}}},
        ZoomRow{{"aTouchpadSaysARefusalOnceAsItGoesOn"},
                400,
                400,
                {{turn(60), true, std::nullopt, u""},
                 {turn(60), true, std::nullopt, u"Масштаб 400 %, это наибольший"},
                 {turn(60), true, std::nullopt, u""},
                 {turn(60), true, std::nullopt, u""},
                 {turn(-120), true, 300, u"Масштаб 300 %"}}},
        // A key in the middle of a turn leaves no part of a notch to finish later.
        ZoomRow{{"aKeyStartsTheWheelAfresh"},
                300,
                400,
                {{turn(100), true, std::nullopt, u""},
                 {press(Smaller), true, 250, u"Масштаб 250 %"},
                 {turn(30), true, std::nullopt, u""}}}),
    rowName);

// fitTo() both returns the step and makes it the control's zoom. Asked for 300 on a screen that
// holds 200, it passes over 300 and 250 and settles on 200.
TEST(ZoomControl, opensAtTheLargestStepThatFits)
{
    ZoomControl control;
    EXPECT_EQ(control.fitTo(300, fitsUpTo(200)), 200);
    EXPECT_EQ(control.zoom(), 200);
    // With no step fitting, the answer is still 100: a window has to open at some size, and 100 is
    // the smallest step.
    ZoomControl::Fits nothingFits = [](int) { return false; };
    EXPECT_EQ(control.fitTo(400, nothingFits), 100);
}

// A smaller window needs no leave from the screen, so going down or back to normal must not call
// `fits`.
TEST(ZoomControl, asksTheScreenOnlyOfAStepAbove)
{
    // Starts at 200 so that both Smaller, to 150, and Normal, to 100, really change the zoom.
    // Their outcomes are cast to void, as only the calls to `fits` matter here.
    ZoomControl control(200);
    std::vector<int> asked;
    // Notes each question and always agrees. It captures by reference, since the list is read
    // after the calls.
    const ZoomControl::Fits fits = [&asked](int percent) {
        asked.push_back(percent);
        return true;
    };
    (void)control.key(press(Smaller), fits);
    (void)control.key(press(Normal), fits);
    EXPECT_TRUE(asked.empty());
    (void)control.wheel(turn(240), fits);
    // Two notches up from 100 ask of 125 and then of 150: each step is asked as it is reached, and
    // none beyond the last one wanted.
    EXPECT_EQ(asked, (std::vector<int>{125, 150}));
}

} // namespace
