/*
 * Runs click handlers through the press control on a real print surface with fixed-width metrics,
 * and checks the outcome it hands back. A handler prints to the surface it is given, and the
 * outcome carries the words to speak and, after a run-time error, its details. Exceptions of other
 * kinds must pass through the control to the caller.
 */
#include <form/PressControl.h>

#include <exercise/ArrayExercise.h>
#include <form/ClickHandlers.h>
#include <form/PrintedText.h>
#include <runtime/RuntimeError.h>

#include "FixedWidthMetrics.h"
#include "RecordingSurface.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using testing_support::FixedWidthMetrics;

// Members are initialised in the order they are declared: the surface is built on the metrics and
// the control on the surface, so reordering them would use a member before it exists.
struct Window {
    FixedWidthMetrics metrics;
    form::PrintedText surface{metrics, form::Font{false, 10}, exercise::Color{0}};
    form::PressControl control{surface};
};

void printWord(exercise::PrintSurface& surface, const char16_t* word)
{
    // The line end closes the line, which is why the speech for "перед" ends in a full stop.
    const exercise::PrintItem item{exercise::PrintValue{std::u16string_view(word)},
                                   exercise::Separator::EndLine};
    surface.print({&item, 1});
}

TEST(PressControl, runsTheBoundProcedureAndSaysWhatItPrinted)
{
    Window window;
    testing_support::FixedRandomSource random(
        testing_support::randomValuesFor({3, -5, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const form::ClickHandler handler = [&random](exercise::PrintSurface& surface) {
        exercise::RunArrayExercise(surface, random);
    };
    const form::PressOutcome outcome = window.control.press(handler);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.speech.starts_with(u"Элементы массива: 3, -5, 12, 0,"));
    EXPECT_FALSE(window.surface.runs().empty());
    // Each press says its own text only.
    EXPECT_EQ(window.control.press([](exercise::PrintSurface&) {}).speech, u"");
}

TEST(PressControl, aRunTimeErrorKeepsWhatWasPrintedAndIsReportedWithItsNumber)
{
    Window window;
    const form::PressOutcome outcome = window.control.press([](exercise::PrintSurface& surface) {
        printWord(surface, u"перед");
        throw runtime::RuntimeError(runtime::ErrorKind::Overflow);
    });
    // An assertion that ends the test here, because the lines below dereference the error.
    ASSERT_TRUE(outcome.error);
    const runtime::RuntimeError expected(runtime::ErrorKind::Overflow);
    EXPECT_EQ(outcome.error->message, expected.what());
    EXPECT_EQ(outcome.error->number, expected.number());
    EXPECT_EQ(outcome.error->exitStatus, 2);
    EXPECT_EQ(outcome.speech, u"перед.");
}

// Any other exception is no run-time error of the program: it goes on to the layer's entry.
TEST(PressControl, otherExceptionsGoOn)
{
    Window window;
    EXPECT_THROW((void)window.control.press(
                     [](exercise::PrintSurface&) { throw std::logic_error("not ours"); }),
                 std::logic_error);
}

} // namespace
