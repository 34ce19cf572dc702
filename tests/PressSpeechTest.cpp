/*
 * Checks the sentence spoken for a press, built from the texts and line ends a print surface
 * passes on while a speech object is attached. Most of the checks run the real exercise with
 * chosen elements and then take the speech; the last feeds the speech object by hand to stop in
 * the middle of a line. Taking the speech also empties it, so successive presses stay separate.
 */
#include <exercise/ArrayExercise.h>
#include <exercise/ExerciseLook.h>
#include <form/PressSpeech.h>
#include <form/PrintedText.h>

#include "FixedWidthMetrics.h"
#include "RecordingSurface.h"
#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::FixedWidthMetrics;
using testing_support::rowName;
using testing_support::TableRow;

// One real press of the exercise on a real print surface, as a window layer runs it.
std::u16string spokenPress(form::PrintedText& printed, form::PressSpeech& speech,
                           const std::vector<int>& elements)
{
    // A new source for each press, so that every run starts at the first of the given elements.
    testing_support::FixedRandomSource random(testing_support::randomValuesFor(elements));
    exercise::RunArrayExercise(printed, random);
    return speech.take();
}

struct PressRow : TableRow {
    std::vector<int> elements;
    std::u16string spoken;
};

class SpokenPress : public testing::TestWithParam<PressRow> {};

TEST_P(SpokenPress, namesTheElementsTheirParityAndTheFourResults)
{
    FixedWidthMetrics metrics;
    form::PrintedText printed(metrics, {}, exercise::look::black);
    form::PressSpeech speech;
    // Must come before the press: only what is printed while the speech is attached is heard.
    printed.attachSpeech(&speech);

    EXPECT_EQ(spokenPress(printed, speech, GetParam().elements), GetParam().spoken);
}

// In the first row the even elements add up to 32 and the odd ones to 32, giving 64; the zero
// makes the whole product 0, while the odd product is 99225. With no odd element the odd product
// stays 1, and with no even one the even sum stays 0. Fifteen times 19 gives a product too long
// for plain digits, so it is spoken in exponent form.
INSTANTIATE_TEST_SUITE_P(
    PressSpeech, SpokenPress,
    testing::Values(
        PressRow{{"evenAndOdd"},
                 {-7, 20, 0, 3, -4, 5, 12, -1, 8, 7, 2, 9, -6, 15, 1},
                 u"Элементы массива: -7, 20, 0, 3, -4, 5, 12, -1, 8, 7, 2, 9, -6, 15, 1. "
                 u"Чётные элементы: 20, 0, -4, 12, 8, 2, -6. "
                 u"Нечётные элементы: -7, 3, 5, -1, 7, 9, 15, 1. "
                 u"Сумма всех элементов = 64. Сумма четных элементов = 32. "
                 u"Произведение всех элементов = 0. Произведение нечетных элементов = 99225."},
        PressRow{{"noOddElement"},
                 {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, -2},
                 u"Элементы массива: 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, -2. "
                 u"Чётные элементы: 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, -2. "
                 u"Нечётных элементов нет. "
                 u"Сумма всех элементов = 26. Сумма четных элементов = 26. "
                 u"Произведение всех элементов = -32768. Произведение нечетных элементов = 1."},
        PressRow{{"noEvenElementAndAProductInExponentForm"},
                 {19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19},
                 u"Элементы массива: 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, "
                 u"19. Чётных элементов нет. "
                 u"Нечётные элементы: 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, "
                 u"19. Сумма всех элементов = 285. Сумма четных элементов = 0. "
                 u"Произведение всех элементов = 1.518113E+19. "
                 u"Произведение нечетных элементов = 1.518113E+19."}),
    rowName);

TEST(PressSpeech, eachPressIsSaidOnceAndOnlyWhileAttached)
{
    FixedWidthMetrics metrics;
    form::PrintedText printed(metrics, {}, exercise::look::black);
    form::PressSpeech speech;
    printed.attachSpeech(&speech);
    const std::vector<int> first{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::vector<int> second{-7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, 20};

    const std::u16string firstSaid = spokenPress(printed, speech, first);
    const std::u16string secondSaid = spokenPress(printed, speech, second);

    EXPECT_TRUE(firstSaid.starts_with(u"Элементы массива: 1, 2, 3,"));
    EXPECT_TRUE(secondSaid.starts_with(u"Элементы массива: -7, -7,"));
    // The search starts at 1 to step over the heading at the very start; a second heading would
    // mean the first press was said again.
    EXPECT_EQ(secondSaid.find(u"Элементы массива", 1), std::u16string::npos);
    EXPECT_TRUE(speech.take().empty());

    // Once detached, the exercise still prints to the surface, but nothing reaches the speech.
    printed.attachSpeech(nullptr);
    EXPECT_TRUE(spokenPress(printed, speech, first).empty());
}

// A press that a run-time error stops is said as far as it printed, its last line unfinished.
TEST(PressSpeech, anUnfinishedLineIsSaidAsFarAsItGoes)
{
    form::PressSpeech speech;
    // Number texts arrive with a leading space in place of a plus sign, as " 4" does here, and are
    // spoken without it.
    speech.heard(u" 4", exercise::look::red);
    speech.heard(u"-3", exercise::look::red);
    speech.lineEnded();
    // No line end follows, yet the 4 must still be spoken as an even element. The speech goes by
    // what it heard: -3 is odd, but no odd line was printed, so it says there are no odd elements.
    speech.heard(u" 4", exercise::look::blue);

    EXPECT_EQ(speech.take(),
              u"Элементы массива: 4, -3. Чётные элементы: 4. Нечётных элементов нет.");
}

} // namespace
