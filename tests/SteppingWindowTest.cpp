/*
 * Steps an exercise's procedure with F8 in a shown form window and checks that stepping prints
 * what pressing the button prints. Each test opens its window through show(), which feeds it fixed
 * random values, so that one run draws the same elements as the next. stepByKey() moves the run
 * on, and the printed picture is held against one from pressed(), which opens a second window and
 * clicks its button instead. The stepping window is there from the first F8 on and is reached
 * through the form window; its parts are found by object name. The step counts rest on the
 * procedure's order: elements are drawn first, sums and products follow.
 */
#include "ExerciseWindow.h"
#include "RecordingSurface.h"

#include <window/widgets/FormButton.h>
#include <window/widgets/FormWindow.h>
#include <window/widgets/PressAnnouncement.h>
#include <window/widgets/SteppingWindow.h>

#include <form/StepSentences.h>

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

using testing_support::clickButton;
using testing_support::command1;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;
using testing_support::screenWindow;
using testing_support::shownImage;

namespace {

// The step counts, sentences and totals the tests expect belong to this list in this order and
// change with it. An element is the whole part of r × 28, less 7, so -7 and 20 are the two ends
// that r from 0 up to 1 can give. The 0 in third place turns the product of all elements to 0 from
// there on.
const std::vector<int> elements = {10, 7, 0, -6, -7, 20, 19, 17, 15, 13, 11, 9, -5, 3, 1};
// F8 presses from the start of a run to its last step, the press that opens the stepping window
// included.
constexpr int stepsInARun = 102;

// The ways a half-stepped run is brought to its end. The values pass through the test's data table
// as int, the type of its column, and are cast back for the switch.
enum class Interruption { FinishKey, ShiftF8, FinishButton, Press, WindowClosed };

// Looks through all descendants of the window, not just its direct children, for one with both
// this type and this object name, and gives null when there is none. Renaming an object in the
// stepping window therefore means renaming it here.
template <typename Part>
Part* partOf(QWidget& window, const char* name)
{
    return window.findChild<Part*>(QString::fromLatin1(name));
}

} // namespace

class SteppingWindowTest : public QObject {
    Q_OBJECT

private:
    // A window whose procedure draws `runs` runs of the elements above.
    struct Shown {
        // Declared before the window, which is opened on this source: members are destroyed in
        // reverse order, so the window goes first. Held by pointer, the source also keeps its
        // address when a Shown is returned by value.
        std::unique_ptr<FixedRandomSource> random;
        std::unique_ptr<window::FormWindow> window;
    };

    // Two runs' worth of values serve the tests that print a second block; one that goes on into a
    // third has to ask for more.
    static Shown show(int runs = 2)
    {
        std::vector<float> values;
        for (int run = 0; run < runs; ++run) {
            const std::vector<float> one = randomValuesFor(elements);
            values.insert(values.end(), one.begin(), one.end());
        }
        Shown shown{std::make_unique<FixedRandomSource>(values), nullptr};
        shown.window = testing_support::showExerciseWindow(*shown.random);
        return shown;
    }

    // What the form window shows of its printed text: all but its button, whose focus frame
    // comes and goes as the stepping window is made active.
    static QImage printed(window::FormWindow& window)
    {
        // copy() takes pixels of its own, so that painting over them leaves alone whatever
        // shownImage() handed out.
        QImage image = shownImage(window).copy();
        const qreal ratio = image.devicePixelRatio();
        const QRect button = command1(window)->geometry();
        // The painter is a temporary and ends with this statement, before the image it paints on
        // is returned.
        QPainter(&image).fillRect(QRectF(button.topLeft() * ratio, button.size() * ratio),
                                  Qt::darkCyan);
        return image;
    }

    // The form window's printed text after `presses` presses of its button.
    static QImage pressed(int presses)
    {
        // A window of its own, fed the same values as the one under test, so the two pictures
        // differ only if stepping prints something else than a press.
        Shown shown = show();
        for (int press = 0; press < presses; ++press) {
            clickButton(*shown.window, *command1(*shown.window));
        }
        return printed(*shown.window);
    }

    // Sends the keys to the form window even after the stepping window has opened. The first press
    // both opens that window and takes step 1, so `steps` presses are `steps` steps.
    static void stepByKey(window::FormWindow& window, int steps)
    {
        for (int step = 0; step < steps; ++step) {
            QTest::keyClick(screenWindow(window), Qt::Key_F8);
        }
    }

private slots:
    void aRunSteppedToItsEndPrintsWhatAPressPrints()
    {
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        // Kept to show that neither opening the stepping window nor printing moves or resizes the
        // form window.
        const QRect before = window.geometry();
        QVERIFY(window.steppingWindow() == nullptr);
        stepByKey(window, 1);
        QVERIFY2(window.steppingWindow() != nullptr && window.steppingWindow()->isVisible(),
                 "the first F8 opens the stepping window");
        QCOMPARE(window.geometry(), before);
        // One step is already taken: 1 + 101 = 102 ends the run, and the F8 after that begins the
        // next one.
        stepByKey(window, stepsInARun - 1);
        QCOMPARE(printed(window), pressed(1));
        // The next run goes below, as the next press.
        stepByKey(window, stepsInARun);
        QCOMPARE(printed(window), pressed(2));
        QCOMPARE(window.geometry(), before);
    }

    void eachStepPrintsAsItHappens()
    {
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        // The first three steps come before any element is printed; the fourth prints Elements(1).
        stepByKey(window, 3);
        const QImage beforeTheFirstElement = shownImage(window).copy();
        stepByKey(window, 1);
        QVERIFY2(shownImage(window) != beforeTheFirstElement, "Elements(1) is on the window");
        // One entry after four steps shows that the text goes to the surface with its own step and
        // is not saved up for the end of the run.
        QCOMPARE(window.printSurface().runs().size(), std::size_t{1});
    }

    // Qt Test pairs this with the test of the same name without _data and runs that test once for
    // each row. `blocks` is the number of printed runs to be seen afterwards: a press first
    // finishes the interrupted run and then prints one of its own, hence 2, while the other ways
    // only finish it.
    void anInterruptedRunLeavesWholeBlocks_data()
    {
        QTest::addColumn<int>("interruption");
        QTest::addColumn<int>("blocks");
        QTest::newRow("F5") << int(Interruption::FinishKey) << 1;
        QTest::newRow("Shift+F8") << int(Interruption::ShiftF8) << 1;
        QTest::newRow("«До конца»") << int(Interruption::FinishButton) << 1;
        QTest::newRow("a press") << int(Interruption::Press) << 2;
        QTest::newRow("the stepping window closed") << int(Interruption::WindowClosed) << 1;
    }

    // Stops after 40 of the 102 steps and lets the interruption do the other 62. The picture must
    // then equal whole presses, with nothing left out and nothing printed twice.
    void anInterruptedRunLeavesWholeBlocks()
    {
        QFETCH(int, interruption);
        QFETCH(int, blocks);
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        stepByKey(window, 40);
        // Fetched before the interruption, since the finish button and the closing both act on
        // this window.
        window::SteppingWindow* stepping = window.steppingWindow();
        QVERIFY(stepping != nullptr);
        switch (static_cast<Interruption>(interruption)) {
        case Interruption::FinishKey:
            QTest::keyClick(screenWindow(window), Qt::Key_F5);
            break;
        case Interruption::ShiftF8:
            QTest::keyClick(screenWindow(window), Qt::Key_F8, Qt::ShiftModifier);
            break;
        case Interruption::FinishButton:
            partOf<QPushButton>(*stepping, "finishButton")->click();
            break;
        case Interruption::Press:
            clickButton(window, *command1(window));
            break;
        case Interruption::WindowClosed:
            stepping->close();
            break;
        }
        QCOMPARE(printed(window), pressed(blocks));
        // The words are said in the window where the user acted, and only the finish button is in
        // the stepping window. Closing that window is announced by the form window, as the closed
        // one can no longer speak.
        const bool askedInTheSteppingWindow =
            static_cast<Interruption>(interruption) == Interruption::FinishButton;
        const QString said = askedInTheSteppingWindow ? stepping->announcement().words()
                                                      : window.pressAnnouncement().words();
        // Only the beginning is compared; whatever is said after it is left open.
        QVERIFY2(said.startsWith(QStringLiteral("Выполнено до конца.")), qPrintable(said));
    }

    // What the stepping window shows is the control's view, part for part.
    void theSteppingWindowShowsTheStepAndTheVariables()
    {
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        // Step 39 adds the fourth element, -6, to the even sum. The even elements before it are 10
        // and 0, so the sum goes from 10 to 4.
        stepByKey(window, 39);
        window::SteppingWindow& stepping = *window.steppingWindow();
        QCOMPARE(stepping.windowTitle(), QStringLiteral("Ход выполнения"));
        const QString sentence = QStringLiteral("-6 — чётное: сумма чётных = 10 + (-6) = 4.");
        QCOMPARE(partOf<QLabel>(stepping, "stepSentence")->text(), sentence);
        // The form window says the same sentence, because the F8 was pressed there.
        QCOMPARE(window.pressAnnouncement().words(), sentence);

        auto* history = partOf<QListWidget>(stepping, "history");
        QCOMPARE(history->count(), 39);
        // Items count from 0 and the numbers shown from 1, so item 38 reads "39.".
        QCOMPARE(history->item(38)->text(), QStringLiteral("39. ") + sentence);

        auto* cells = partOf<QTableWidget>(stepping, "elements");
        QCOMPARE(cells->item(0, 0)->text(), QStringLiteral("10"));
        // Column 3 is the fourth element, the one being worked on: it alone is expected with the
        // mark here, while the first cell above is plain.
        QCOMPARE(cells->item(0, 3)->text(), QStringLiteral("▶ -6"));
        QVERIFY(cells->item(0, 3)->font().bold());

        auto* variables = partOf<QTableWidget>(stepping, "variables");
        // Each row is joined as name=value, so that one comparison checks names, values and their
        // order.
        QStringList seen;
        for (int row = 0; row < variables->rowCount(); ++row) {
            seen << variables->verticalHeaderItem(row)->text() + QLatin1Char('=') +
                        variables->item(row, 0)->text();
        }
        // The totals as they stand in the middle of element 4: SumAll is 10 + 7 + 0 - 6 = 11 and
        // ProductOdd is still 7. ProductAll is 0 from the third element; -6 is multiplied in only
        // by the next step. r keeps the last value drawn, since the drawing was over before the
        // sums began: 0.3035714 × 28 = 8.5, whole part 8, less 7 gives 1, the last element.
        QCOMPARE(seen, QStringList({"i=4", "r=0.3035714", "SumAll=11", "SumEven=4", "ProductAll=0",
                                    "ProductOdd=7", "Цвет=синий"}));

        auto* algorithm = partOf<QListWidget>(stepping, "algorithm");
        // Collects every marked line instead of looking for one, so that a mark left behind by an
        // earlier step is noticed.
        QStringList marked;
        for (int row = 0; row < algorithm->count(); ++row) {
            if (algorithm->item(row)->text().startsWith(QStringLiteral("▶ "))) {
                marked << algorithm->item(row)->text();
            }
        }
        QCOMPARE(marked.size(), 1);
        QVERIFY(marked.front().contains(QStringLiteral("если v чётное")));
        QCOMPARE(algorithm->count(), static_cast<int>(form::steps::algorithmLines().size()));

        // Its own buttons step too.
        partOf<QPushButton>(stepping, "stepButton")->click();
        // The click is step 40, so the button moves the same run that the keys began.
        QCOMPARE(history->count(), 40);
        QCOMPARE(partOf<QLabel>(stepping, "stepSentence")->text(),
                 QStringLiteral("Произведение всех = -6 × 0 = 0."));
    }

    void showingStepsByItselfToTheEnd()
    {
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        // Near the end, so that the pace's few steps end the run.
        stepByKey(window, stepsInARun - 6);
        window::SteppingWindow& stepping = *window.steppingWindow();
        auto* faster = partOf<QPushButton>(stepping, "fasterButton");
        // Eight clicks bring the pace to 0.2 s a step, so the six steps left take little more than
        // a second, far inside the minute allowed below.
        for (int time = 0; time < 8; ++time) {
            faster->click();
        }
        QCOMPARE(partOf<QLabel>(stepping, "pace")->text(), QStringLiteral("Темп: шаг в 0.2 с"));
        auto* showButton = partOf<QPushButton>(stepping, "showButton");
        showButton->click();
        // The button stays down while the steps go on by themselves, and coming up again is the
        // sign that the run has ended.
        QVERIFY(showButton->isChecked());
        auto* history = partOf<QListWidget>(stepping, "history");
        // The pace's timer steps on as the event loop turns, to the run's end, which ends it.
        QVERIFY(QTest::qWaitFor([&] { return !showButton->isChecked(); }, 60000));
        // Exactly one run's worth: the timer has stopped with the run and not begun another.
        QCOMPARE(history->count(), stepsInARun);
        QCOMPARE(printed(window), pressed(1));
    }

    void theSteppingWindowZoomsAndTheFormWindowStaysAsItWas()
    {
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        const QRect before = window.geometry();
        stepByKey(window, 5);
        window::SteppingWindow& stepping = *window.steppingWindow();
        stepping.activateWindow();
        // Activation comes from the window system in its own time, so the keys wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&stepping));
        // Read before the zoom changes, so the sizes below are checked against this machine's own
        // font: 10 points would become 12.5.
        const qreal normalPoints = stepping.font().pointSizeF();
        QTest::keyClick(screenWindow(stepping), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(stepping.zoom(), 125);
        QCOMPARE(stepping.font().pointSizeF(), normalPoints * 1.25);
        // The parts that carry a font of their own, the marked ones, grow too.
        QCOMPARE(partOf<QTableWidget>(stepping, "elements")->item(0, 0)->font().pointSizeF(),
                 normalPoints * 1.25);
        // Each window keeps a zoom of its own, and Ctrl+Plus in one leaves the other at 100.
        QCOMPARE(window.zoom(), 100);
        QCOMPARE(window.geometry(), before);
        // F8 in the stepping window steps too, and its sentence is said there.
        QTest::keyClick(screenWindow(stepping), Qt::Key_F8);
        // Five steps came from the form window and the sixth from here, all in one history. It
        // draws the third element: 0.2678571 × 28 = 7.5, whole part 7, less 7 gives 0.
        QCOMPARE(partOf<QListWidget>(stepping, "history")->count(), 6);
        QCOMPARE(stepping.announcement().words(),
                 QStringLiteral("Элемент 3 = целая часть от 0.2678571 × 28, − 7 = 0."));
        QTest::keyClick(screenWindow(stepping), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(stepping.font().pointSizeF(), normalPoints);
    }

    // The program ends when its last window closes: the form window takes the stepping window
    // with it, and prints no more on the way.
    void closingTheFormWindowClosesTheSteppingWindowAsItStands()
    {
        Shown shown = show();
        window::FormWindow& window = *shown.window;
        // Ten steps leave the run unfinished, so there is something that closing could still
        // print.
        stepByKey(window, 10);
        const std::size_t printed = window.printSurface().runs().size();
        QVERIFY(window.close());
        // close() only hides the windows here: both objects are still there to be asked, the form
        // window being owned by `shown`.
        QVERIFY(!window.steppingWindow()->isVisible());
        // Unlike closing the stepping window alone, which finishes the run, closing the form
        // window leaves it where it stood.
        QCOMPARE(window.printSurface().runs().size(), printed);
        // Looks at every top-level widget of the process, so a window left open by an earlier test
        // would fail this too. The object name in the message tells which one it is.
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));
        }
    }
};

// Makes a main() with a QApplication that runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(SteppingWindowTest)
#include "SteppingWindowTest.moc"
