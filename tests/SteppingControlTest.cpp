/*
 * The tests run the array exercise one step at a time and compare the result with the same
 * exercise run by ordinary presses. A Window bundles surface, random source, press control and
 * stepping control; step() starts a run when none is going and otherwise carries it on. finish()
 * or press() completes a run that is under way, after which its output must equal that of a press.
 * Further tests check the sentence of a step, the view of the variables, showing with its pace,
 * and errors raised by the procedure.
 */
#include <form/SteppingControl.h>

#include <exercise/ArrayExercise.h>
#include <exercise/ExerciseLook.h>
#include <form/PressControl.h>
#include <form/PrintedText.h>
#include <form/StepSentences.h>
#include <runtime/RuntimeError.h>

#include "FixedWidthMetrics.h"
#include "RecordingSurface.h"
#include "TableRow.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using exercise::ExerciseObserver;
using exercise::PrintSurface;
using testing_support::FixedRandomSource;
using testing_support::FixedWidthMetrics;
using testing_support::randomValuesFor;
using testing_support::TableRow;

// 0, a negative even and a negative odd element among them, and a product of the odd ones that
// passes 2^24 and so is rounded at each step.
const std::vector<int> recordedElements = {10, 7, 0, -6, -7, 20, 19, 17, 15, 13, 11, 9, -5, 3, 1};
// Reseed, array, look, 15 draws, line end, totals, 5 steps for each element, line end, black,
// four results, release.
constexpr std::size_t stepsInARun = 3 + 15 + 2 + 15 * 5 + 2 + 4 + 1;

// A window's print surface with the controls a layer keeps, its procedure the exercise on a
// fixed sequence that runs as many runs as `runs` say.
struct Window {
    // The sequence holds enough values for `runs` runs. One more run would make the fixed source
    // throw for lack of values.
    explicit Window(const std::vector<int>& elements = recordedElements, int runs = 2)
        : random(repeated(randomValuesFor(elements), runs))
    {
    }

    // Reseeding the fixed source does not rewind it, so the values are laid out once per run to
    // give each run the same elements.
    static std::vector<float> repeated(const std::vector<float>& values, int times)
    {
        std::vector<float> all;
        for (int time = 0; time < times; ++time) {
            all.insert(all.end(), values.begin(), values.end());
        }
        return all;
    }

    // The declaration order is the construction order: the surface needs the metrics, the presses
    // need the surface, and the stepping control needs the presses. Moving a member above one it
    // refers to would hand it an object that does not exist yet.
    FixedWidthMetrics metrics;
    // The starting colour is one the exercise does not set, so a test can tell the window's own
    // colour from one chosen by a run.
    form::PrintedText surface{metrics, form::Font{false, 10}, exercise::Color{0x00C000}};
    FixedRandomSource random;
    form::PressControl presses{surface};
    // The handler takes an observer besides the surface, which is what makes it steppable. It
    // captures `this`, so a Window has to stay where it was built.
    form::SteppingControl stepping{
        presses, form::ClickHandler([this](PrintSurface& on, ExerciseObserver& observer) {
            exercise::RunArrayExercise(on, random, observer);
        })};
};

// What is on the window, as its layers draw it: each run's text, place, font and colour.
struct Drawn {
    std::u16string text;
    form::PrintedText::Area bounds;
    form::Font font;
    exercise::Color color;

    // Bounds are compared edge by edge without tolerance. Both sides are laid out with the same
    // fixed-width metrics, so equal output gives equal numbers.
    friend bool operator==(const Drawn& one, const Drawn& other)
    {
        return one.text == other.text && one.font == other.font && one.color == other.color &&
               one.bounds.left == other.bounds.left && one.bounds.top == other.bounds.top &&
               one.bounds.right == other.bounds.right && one.bounds.bottom == other.bounds.bottom;
    }
};

std::vector<Drawn> drawnOn(const form::PrintedText& surface)
{
    std::vector<Drawn> drawn;
    for (const form::PrintedText::Run& run : surface.runs()) {
        // The text is copied into a string of its own because a snapshot outlives its surface: the
        // Window inside pressedTimes is gone when its result is compared.
        drawn.push_back(
            {std::u16string(surface.textOf(run)), run.bounds, surface.fontOf(run), run.color});
    }
    return drawn;
}

// This is the reference the stepped output is measured against: the exercise run without an
// observer, on a window of its own. Zero presses give an empty list, and two are the most the
// default sequence allows.
std::vector<Drawn> pressedTimes(int presses)
{
    Window window;
    for (int press = 0; press < presses; ++press) {
        EXPECT_FALSE(window.presses
                         .press([&window](PrintSurface& on) {
                             exercise::RunArrayExercise(on, window.random);
                         })
                         .error);
    }
    return drawnOn(window.surface);
}

std::size_t stepToTheEnd(Window& window)
{
    std::size_t steps = 0;
    // The first call has to come before running() is asked, since no run exists until a step
    // starts one. The limit of 1000 keeps a run that never ends from hanging the test.
    do {
        const form::StepOutcome outcome = window.stepping.step();
        EXPECT_FALSE(outcome.error);
        EXPECT_FALSE(outcome.speech.empty()) << "step " << steps;
        ++steps;
    } while (window.stepping.running() && steps < 1000);
    return steps;
}

TEST(SteppingControl, aRunSteppedToItsEndPrintsWhatAPressPrints)
{
    Window window;
    EXPECT_EQ(stepToTheEnd(window), stepsInARun);
    EXPECT_EQ(window.stepping.view().history.size(), stepsInARun);
    EXPECT_EQ(drawnOn(window.surface), pressedTimes(1));
    // The next F8 starts a new run, below the first, as the next press would.
    EXPECT_EQ(stepToTheEnd(window), stepsInARun);
    // Equality with two presses also covers the place of the second block, because the bounds are
    // part of the comparison.
    EXPECT_EQ(drawnOn(window.surface), pressedTimes(2));
    EXPECT_EQ(window.stepping.view().history.size(), stepsInARun) << "each run's own steps";
    EXPECT_EQ(window.random.reseeds, 2);
}

TEST(SteppingControl, eachStepPrintsAsItsPrintCallsHappen)
{
    Window window;
    for (int step = 0; step < 3; ++step) {
        (void)window.stepping.step();
    }
    // The look is already set after the third step, but a change of colour or font creates no run
    // on the surface.
    EXPECT_TRUE(window.surface.runs().empty()) << "reseed, array and look print nothing";
    (void)window.stepping.step();
    // Exactly one run shows that the step stopped after the first element instead of printing the
    // rest of the line.
    ASSERT_EQ(window.surface.runs().size(), 1U);
    EXPECT_EQ(window.surface.textOf(window.surface.runs()[0]), u" 10");
    EXPECT_EQ(window.surface.runs()[0].color, exercise::look::red);
}

// The finish key and the closing window both go through finish(). The difference is kept in the
// case names, so each use has a row of its own.
enum class Interruption { FinishKey, WindowClosed, Press };

struct InterruptionCase : TableRow {
    Interruption interruption;
    // The count may be 0, for no run at all, up to stepsInARun, for a run that has already ended.
    std::size_t stepsFirst;
    int blocks; // what the window then shows, in presses' blocks
};

class SteppingInterrupted : public testing::TestWithParam<InterruptionCase> {};

TEST_P(SteppingInterrupted, leavesWholeBlocks)
{
    const InterruptionCase& row = GetParam();
    Window window;
    for (std::size_t step = 0; step < row.stepsFirst; ++step) {
        (void)window.stepping.step();
    }
    std::u16string said;
    switch (row.interruption) {
    case Interruption::FinishKey:
    case Interruption::WindowClosed: {
        // Without a run under way this must start none: the row with 0 steps expects an empty
        // window.
        const form::StepOutcome outcome = window.stepping.finish();
        EXPECT_FALSE(outcome.error);
        said = outcome.speech;
        break;
    }
    case Interruption::Press: {
        // A press in the middle of a run first completes the stepped block and then prints its
        // own. That is why 7 steps and a press leave 2 blocks, while a press before any step
        // leaves 1.
        const form::PressOutcome outcome = window.stepping.press();
        EXPECT_FALSE(outcome.error);
        said = outcome.speech;
        break;
    }
    }
    EXPECT_FALSE(window.stepping.running());
    EXPECT_EQ(drawnOn(window.surface), pressedTimes(row.blocks));
    if (row.interruption == Interruption::Press) {
        EXPECT_TRUE(said.ends_with(u"Произведение нечетных элементов = 4.583103E+09."))
            << "the press's own block is said last";
    }
    // The sentence about completion applies only when a run was really cut short, so the rows with
    // 0 steps and with a whole run are left out.
    if (row.stepsFirst > 0 && row.stepsFirst < stepsInARun) {
        EXPECT_TRUE(said.starts_with(u"Выполнено до конца. Элементы массива: 10, 7, 0, -6, -7, 20, "
                                     u"19, 17, 15, 13, 11, 9, -5, 3, 1. Чётные элементы: 10, 0,"))
            << "the whole block is said, its first steps' elements too";
        // Steps passed over while completing the run count as done, so the view reaches 102
        // however early the interruption came.
        EXPECT_EQ(window.stepping.view().stepsDone, stepsInARun);
    }
}

// The counts pick different places in the run. After 33 steps, 20 belong to the preparation and
// the first line, so 13 fall in the second pass: two whole elements and three steps of the third.
// stepsInARun - 1 leaves only the release.
INSTANTIATE_TEST_SUITE_P(
    SteppingControl, SteppingInterrupted,
    testing::Values(InterruptionCase{{"finishKeyBeforeAnyStep"}, Interruption::FinishKey, 0, 0},
                    InterruptionCase{{"finishKeyAfterTheReseed"}, Interruption::FinishKey, 1, 1},
                    InterruptionCase{{"finishKeyMidLineTwo"}, Interruption::FinishKey, 33, 1},
                    InterruptionCase{
                        {"finishKeyAtTheLastStep"}, Interruption::FinishKey, stepsInARun - 1, 1},
                    InterruptionCase{{"windowClosedMidLineOne"}, Interruption::WindowClosed, 9, 1},
                    InterruptionCase{{"pressBeforeAnyStep"}, Interruption::Press, 0, 1},
                    InterruptionCase{{"pressMidLineOne"}, Interruption::Press, 7, 2},
                    InterruptionCase{{"pressAfterAWholeRun"}, Interruption::Press, stepsInARun, 2}),
    testing_support::rowName);

struct SentenceCase : TableRow {
    // The number indexes the history, so step 3 is the fourth step taken and the first draw.
    std::size_t step; // from 0, the reseed
    const char16_t* sentence;
};

class StepSentence : public testing::TestWithParam<SentenceCase> {};

// The sentences of a recorded run hold the exercise's own values: its r, its parity, its sums
// and its products rounded to single precision, in the program's number form.
TEST_P(StepSentence, saysWhatTheStepDidWithTheRunsValues)
{
    Window window;
    stepToTheEnd(window);
    // The history is read after the run has ended, so it has to outlast the run.
    const std::vector<std::u16string>& history = window.stepping.view().history;
    // The check guards the index below: a history that is too short ends the test here.
    ASSERT_GT(history.size(), GetParam().step);
    EXPECT_EQ(history[GetParam().step], GetParam().sentence);
}

// Element n's second-pass steps start at 20 + 5 (n - 1).
INSTANTIATE_TEST_SUITE_P(
    SteppingControl, StepSentence,
    testing::Values(
        SentenceCase{{"reseed"}, 0, u"Генератор случайных чисел запущен заново, от часов."},
        SentenceCase{{"firstDraw"}, 3, u"Элемент 1 = ⌊0.625 × 28⌋ − 7 = 10."},
        SentenceCase{{"drawOfANegativeElement"}, 7, u"Элемент 5 = ⌊0.01785714 × 28⌋ − 7 = -7."},
        SentenceCase{
            {"totalsSet"}, 19, u"SumAll = 0, SumEven = 0, ProductAll = 1, ProductOdd = 1."},
        SentenceCase{{"firstAdditionToTheSum"}, 20, u"Сумма всех = 0 + 10 = 10."},
        SentenceCase{{"evenTest"}, 21, u"10 — чётное: 10 / 2 = 5, делится без остатка."},
        SentenceCase{{"evenPrintedInBlue"}, 22, u"10 напечатано синим."},
        SentenceCase{{"oddTest"}, 26, u"7 — нечётное: 7 / 2 = 3.5, не целое."},
        SentenceCase{{"productOfAll"}, 27, u"Произведение всех = 7 × 10 = 70."},
        SentenceCase{{"oddPrintedInMagenta"}, 28, u"7 напечатано пурпурным."},
        SentenceCase{{"zeroIsEven"}, 31, u"0 — чётное: 0 / 2 = 0, делится без остатка."},
        SentenceCase{{"zeroAddsNothing"}, 33, u"0 — чётное: сумма чётных = 10 + 0 = 10."},
        SentenceCase{{"zeroEndsTheProduct"}, 34, u"Произведение всех = 0 × 70 = 0."},
        SentenceCase{{"negativeEvenIsEven"}, 36, u"-6 — чётное: -6 / 2 = -3, делится без остатка."},
        SentenceCase{
            {"negativeAddedInBrackets"}, 38, u"-6 — чётное: сумма чётных = 10 + (-6) = 4."},
        SentenceCase{{"negativeOddIsOdd"}, 41, u"-7 — нечётное: -7 / 2 = -3.5, не целое."},
        SentenceCase{{"negativeProduct"}, 44, u"Произведение нечётных = -7 × 7 = -49."},
        SentenceCase{{"productPastTwoToThe24"},
                     74,
                     u"Произведение нечётных = 11 × (-3086265) = -3.394892E+07."},
        SentenceCase{{"productRoundedInSinglePrecision"},
                     89,
                     u"Произведение нечётных = 3 × 1.527701E+09 = 4.583103E+09."},
        SentenceCase{{"black"}, 96, u"Цвет — чёрный."},
        SentenceCase{{"sumPrinted"}, 97, u"Напечатано: «Сумма всех элементов = 107»."},
        SentenceCase{{"productPrinted"},
                     100,
                     u"Напечатано: «Произведение нечетных элементов = 4.583103E+09»."},
        SentenceCase{{"release"}, 101, u"Массив Elements освобождён: выполнение закончено."}),
    testing_support::rowName);

std::u16string valueOf(const form::SteppingView& view, std::u16string_view name)
{
    for (const form::SteppingView::Variable& variable : view.variables) {
        if (variable.name == name) {
            return variable.value;
        }
    }
    // A name the view does not list gives this text, which cannot be confused with the dash the
    // view shows for a variable that has no value yet.
    return u"(none)";
}

TEST(SteppingControl, theViewHoldsTheVariablesAsTheStepLeftThem)
{
    Window window;
    // The reference is taken once and read after each step, so the view must be updated in place
    // and not replaced by a new object.
    const form::SteppingView& view = window.stepping.view();
    EXPECT_FALSE(view.running);
    EXPECT_EQ(valueOf(view, u"Цвет"), u"#00C000") << "the window's own colour, before any run";

    (void)window.stepping.step();
    EXPECT_TRUE(view.running);
    EXPECT_TRUE(view.elements.empty()) << "no array before it is made";
    EXPECT_EQ(valueOf(view, u"SumAll"), u"—");
    // Lines of the algorithm count from 0, and the reseed belongs to the first.
    EXPECT_EQ(view.algorithmLine, 0U);

    // With the step above this makes 39, so the last one has index 38. Element 4 takes the indexes
    // 35 to 39, and 38 is its fourth step, the addition to the even sum.
    for (std::size_t step = 1; step <= 38; ++step) {
        (void)window.stepping.step();
    }
    EXPECT_EQ(view.stepsDone, 39U);
    EXPECT_EQ(view.sentence, u"-6 — чётное: сумма чётных = 10 + (-6) = 4.");
    ASSERT_EQ(view.elements.size(), 15U);
    EXPECT_EQ(view.elements[3], u"-6");
    EXPECT_EQ(view.elements[14], u"1");
    // The index counts from 0 while the variable i counts from 1, so the same element is 3 here
    // and 4 below.
    EXPECT_EQ(view.currentElement, 3U);
    EXPECT_EQ(valueOf(view, u"i"), u"4");
    EXPECT_EQ(valueOf(view, u"r"), u"0.3035714") << "the last r drawn, Elements(15)'s";
    // Four elements have been added by now: 10 + 7 + 0 - 6 = 11. The even ones among them give 10
    // + 0 - 6 = 4.
    EXPECT_EQ(valueOf(view, u"SumAll"), u"11");
    EXPECT_EQ(valueOf(view, u"SumEven"), u"4");
    EXPECT_EQ(valueOf(view, u"ProductAll"), u"0") << "Elements(3) is 0";
    // Of the first four elements only 7 is odd, so the odd product is still 1 * 7.
    EXPECT_EQ(valueOf(view, u"ProductOdd"), u"7");
    // The element was printed in blue one step earlier, and the colour holds until another step
    // changes it.
    EXPECT_EQ(valueOf(view, u"Цвет"), u"синий");
    // The line number is optional and is dereferenced here. The comparison stops after 20
    // characters, exactly the length of the expected beginning, so the rest of the line may change
    // freely.
    EXPECT_EQ(form::steps::algorithmLines()[*view.algorithmLine].substr(0, 20),
              u"      если v чётное:");

    (void)window.stepping.finish();
    // The end of a run clears the array and the loop variable, but the totals and the colour keep
    // their last values.
    EXPECT_TRUE(view.elements.empty()) << "the array is released";
    EXPECT_EQ(valueOf(view, u"i"), u"—");
    EXPECT_EQ(valueOf(view, u"ProductOdd"), u"4.583103E+09");
    EXPECT_EQ(valueOf(view, u"Цвет"), u"чёрный");
}

TEST(SteppingControl, aStepSaysItsSentenceReadableAloud)
{
    Window window;
    for (int step = 0; step < 3; ++step) {
        (void)window.stepping.step();
    }
    // Speech replaces the floor brackets of the written sentence with words. The history keeps the
    // brackets, so the two texts have to be checked separately.
    EXPECT_EQ(window.stepping.step().speech, u"Элемент 1 = целая часть от 0.625 × 28, − 7 = 10.");
    EXPECT_EQ(window.stepping.step().speech,
              u"Элемент 2 = целая часть от 0.5178571 × 28, − 7 = 7.");
}

TEST(SteppingControl, showingStepsUntilTheRunEndsAtAPaceThatStaysInItsBounds)
{
    Window window;
    EXPECT_FALSE(window.stepping.startShowing().speech.empty()) << "a new run's first step";
    EXPECT_TRUE(window.stepping.showing());
    // startShowing() has already taken the first step, so counting begins at 1 and not at 0.
    std::size_t steps = 1;
    // Nothing but the end of the run stops this loop, so showing() has to turn false by itself
    // with the last step.
    while (window.stepping.showing()) {
        (void)window.stepping.showNext();
        ++steps;
    }
    EXPECT_EQ(steps, stepsInARun);
    EXPECT_EQ(drawnOn(window.surface), pressedTimes(1));

    EXPECT_EQ(window.stepping.paceMilliseconds(), 1000);
    EXPECT_EQ(window.stepping.slower(), u"Темп: шаг в 1.5 с.");
    // Ten calls are more than the way to the slowest pace needs. The next one then meets the limit
    // and must say so instead of naming a new pace.
    for (int time = 0; time < 10; ++time) {
        (void)window.stepping.slower();
    }
    EXPECT_EQ(window.stepping.slower(), u"Медленнее нельзя: шаг в 4 с.");
    // These go from the slowest pace all the way to the fastest, so ten calls have to cover the
    // whole range.
    for (int time = 0; time < 10; ++time) {
        (void)window.stepping.faster();
    }
    EXPECT_EQ(window.stepping.faster(), u"Быстрее нельзя: шаг в 0.2 с.");

    (void)window.stepping.startShowing();
    (void)window.stepping.finish();
    // Finishing ends the showing along with the run, so no timed step can start a new run
    // afterwards.
    EXPECT_FALSE(window.stepping.showing()) << "F5 ends showing";
}

// A run-time error raised inside the procedure stops the stepped run where it was raised, with
// what was printed before it kept, as a press does.
TEST(SteppingControl, aRunTimeErrorIsRaisedAtTheStepThatMeetsIt)
{
    testing_support::FixedWidthMetrics metrics;
    form::PrintedText surface{metrics, form::Font{false, 10}, exercise::Color{0}};
    form::PressControl presses{surface};
    // This small procedure reports one step and then prints and fails without reporting another.
    // The first step() ends at the report, and the second covers the print and the error.
    form::SteppingControl stepping{
        presses, form::ClickHandler([](PrintSurface& on, ExerciseObserver& observer) {
            exercise::ExerciseVariables run;
            on.setForeColor(exercise::look::red);
            // Control returns to the caller of step() here, before anything is printed.
            observer.stepDone(exercise::ExerciseStep::SetLook, run);
            const exercise::PrintItem item{std::int16_t{5}, exercise::Separator::StayOnLine};
            on.print({&item, 1});
            throw runtime::RuntimeError(runtime::ErrorKind::Overflow);
        })};
    EXPECT_FALSE(stepping.step().error);
    // The print call comes after the reported step, so it must not have happened yet.
    EXPECT_TRUE(surface.runs().empty());
    const form::StepOutcome failing = stepping.step();
    // The error is read through the optional on the next line, so an absent one has to end the
    // test here.
    ASSERT_TRUE(failing.error);
    EXPECT_EQ(failing.error->number, runtime::RuntimeError(runtime::ErrorKind::Overflow).number());
    ASSERT_EQ(surface.runs().size(), 1U) << "what the failing step printed before it stays";
    // The failed run is over, so it cannot be carried on from the point of the error.
    EXPECT_FALSE(stepping.running());
}

TEST(SteppingControl, aProcedureThatCannotBeWatchedIsNotStepped)
{
    testing_support::FixedWidthMetrics metrics;
    form::PrintedText surface{metrics, form::Font{false, 10}, exercise::Color{0}};
    form::PressControl presses{surface};
    // The handler takes only a surface and so has no observer to report steps to. The refusal
    // comes from the constructor, before any step can be asked for.
    EXPECT_THROW(form::SteppingControl(presses, form::ClickHandler([](PrintSurface&) {})),
                 std::invalid_argument);
}

} // namespace
