/*
 * Checks the plain functions under the zoom: reading a percentage from text, moving along the list
 * of steps, finding the largest step that fits, scaling lengths and wording the messages. None of
 * them keeps state, so each expectation stands alone and the order of the tests does not matter. A
 * table gives each text to both parsers, the one for the command line and the one for the kept
 * setting, because they differ in what they accept.
 */
#include <form/Zoom.h>

#include "TableRow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::rowName;
using testing_support::TableRow;

// An empty optional means that the text is refused. The two results differ for "150%" alone: a
// person may type the percent sign, but the setting is written without it, so there it counts as
// damage.
struct TextRow : TableRow {
    const char* text;
    std::optional<int> typed;  // as --zoom takes it
    std::optional<int> stored; // as read back from the user's settings
};

class ZoomText : public testing::TestWithParam<TextRow> {};

// Both parsers see the same text in each row, so a change to one that should not touch the other
// shows here.
TEST_P(ZoomText, takesOnlyTheStepsWrittenPlainly)
{
    EXPECT_EQ(form::zoom::parsePercent(GetParam().text), GetParam().typed);
    EXPECT_EQ(form::zoom::parseStored(GetParam().text), GetParam().stored);
}

// Being near a step is not enough: 175 lies between two steps and is refused, not rounded. "0150"
// and "+150" would give 150 as numbers but are not written plainly, and "150x" must not be read as
// far as its digits go. The huge number does not fit even 64 bits and has to be refused, not
// wrapped round to some other value.
INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomText,
    testing::Values(TextRow{{"smallestStep"}, "100", 100, 100},
                    TextRow{{"largestStep"}, "400", 400, 400},
                    TextRow{{"withPercentSign"}, "150%", 150, std::nullopt},
                    TextRow{{"betweenSteps"}, "175", std::nullopt, std::nullopt},
                    TextRow{{"belowTheSteps"}, "50", std::nullopt, std::nullopt},
                    TextRow{{"aboveTheSteps"}, "500", std::nullopt, std::nullopt},
                    TextRow{{"leadingZero"}, "0150", std::nullopt, std::nullopt},
                    TextRow{{"signed"}, "+150", std::nullopt, std::nullopt},
                    TextRow{{"negative"}, "-100", std::nullopt, std::nullopt},
                    TextRow{{"trailingSpace"}, "150 ", std::nullopt, std::nullopt},
                    TextRow{{"trailingBytes"}, "150x", std::nullopt, std::nullopt},
                    TextRow{{"fraction"}, "1.5", std::nullopt, std::nullopt},
                    TextRow{{"percentAlone"}, "%", std::nullopt, std::nullopt},
                    TextRow{{"empty"}, "", std::nullopt, std::nullopt},
                    TextRow{{"hugeNumber"}, "99999999999999999999", std::nullopt, std::nullopt}),
    rowName);

// At either end of the list there is no further step and the answer is empty, which a caller has
// to check before using it.
TEST(Zoom, stepsUpAndDownTheListAndStopsAtItsEnds)
{
    EXPECT_EQ(form::zoom::stepAbove(100), 125);
    EXPECT_EQ(form::zoom::stepAbove(300), 400);
    EXPECT_EQ(form::zoom::stepAbove(400), std::nullopt);
    EXPECT_EQ(form::zoom::stepBelow(125), 100);
    EXPECT_EQ(form::zoom::stepBelow(400), 300);
    EXPECT_EQ(form::zoom::stepBelow(100), std::nullopt);
}

// The wanted step is a ceiling: 150 stays 150 though 200 would fit. 100 is the floor, given even
// when nothing fits. In the last case only 250 does not fit, and 400 is still the answer, so the
// search does not climb from below and stop at the first step refused.
TEST(Zoom, largestFittingStepIsNeverAboveTheWantedOneAndNeverBelowNormal)
{
    const auto upTo200 = [](int step) { return step <= 200; };
    EXPECT_EQ(form::zoom::largestFitting(400, upTo200), 200);
    EXPECT_EQ(form::zoom::largestFitting(150, upTo200), 150);
    EXPECT_EQ(form::zoom::largestFitting(400, [](int) { return false; }), 100);
    // A step that fits above one that does not is still no gap to jump.
    EXPECT_EQ(form::zoom::largestFitting(400, [](int step) { return step != 250; }), 400);
}

TEST(Zoom, scalesLengthsToTheNearestPixel)
{
    EXPECT_EQ(form::zoom::scaled(553, 100), 553);
    EXPECT_EQ(form::zoom::scaled(553, 200), 1106);
    EXPECT_EQ(form::zoom::scaled(553, 125), 691); // 691.25
    EXPECT_EQ(form::zoom::scaled(121, 150), 182); // 181.5 rounds away from zero
}

// A refusal names the zoom that stays, not the one that was asked for: 200 here is what the window
// keeps when the step above it does not fit.
TEST(Zoom, saysTheNewZoomAndWhyAKeyDidNothing)
{
    EXPECT_EQ(form::zoom::announcement(150), u"Масштаб 150 %");
    EXPECT_EQ(form::zoom::refusalText(400, form::zoom::Refusal::Largest),
              u"Масштаб 400 %, это наибольший");
    EXPECT_EQ(form::zoom::refusalText(100, form::zoom::Refusal::Smallest),
              u"Масштаб 100 %, это наименьший");
    EXPECT_EQ(form::zoom::refusalText(200, form::zoom::Refusal::DoesNotFit),
              u"Масштаб 200 %: крупнее окно не поместится на экране");
    // Pins the whole list of steps and its order, on which the other expectations rest.
    EXPECT_EQ(form::zoom::stepList(), "100, 125, 150, 200, 250, 300, 400");
    // Written without a percent sign, because parseStored() refuses one.
    EXPECT_EQ(form::zoom::storedText(250), "250");
}

// What start-up says of a kept zoom, the same words on every layer, with what was kept shown on
// one line whatever it holds.
TEST(Zoom, saysWhatIsWrongWithAKeptZoomOnOneLine)
{
    // The escape character and the newline each become a question mark, so the kept text can
    // neither break the line nor steer a terminal; the printable "[2J" between them stays as it
    // is.
    EXPECT_EQ(form::zoom::keptNotAStep("~/.config/array-elements/zoom", "1\x1b[2J\n"),
              "в ~/.config/array-elements/zoom не масштаб, а «1?[2J?» (масштаб бывает 100, 125, "
              "150, 200, 250, 300, 400 %); окно открыто в масштабе 100 %");
    // The place and the reason come from the caller and are put into the sentence as given, so one
    // wording serves a file as well as the registry.
    EXPECT_EQ(
        form::zoom::keptUnreadable("HKCU\\Software\\array-elements\\Zoom", "ошибка Windows 5"),
        "сохранённый масштаб не прочитать из HKCU\\Software\\array-elements\\Zoom: ошибка "
        "Windows 5; окно открыто в масштабе 100 %");
    EXPECT_EQ(form::zoom::notKept(150, "zoom", "нет места"),
              "масштаб 150 % не сохранить в zoom: нет места");
    // The zoom asked for comes first, then the one the window was opened at.
    EXPECT_EQ(form::zoom::openedSmaller(400, 200),
              "в масштабе 400 % окно не поместится на экране, оно открыто в масштабе 200 %");
}

} // namespace
