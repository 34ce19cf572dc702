// The window's zoom on Qt's offscreen platform, with three screens (see tests/CMakeLists.txt): a
// large one that every step fits, one of 800 x 600 that only 100 % and 125 % fit, and a tight
// one 125 % fits only without its frame.
#include "EventWaits.h"
#include "ExerciseWindow.h"
#include "RecordingSurface.h"
#include "exercise/ArrayExercise.h"
#include "form/FormDescription.h"
#include "form/StoredDescription.h"
#include "form/Zoom.h"
#include <window/startup/ZoomMemory.h>
#include <window/widgets/ErrorReport.h>
#include <window/widgets/FormButton.h>
#include <window/widgets/FormWindow.h>
#include <window/widgets/PressAnnouncement.h>
#include <window/widgets/QtConversions.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using form::zoom::scaled;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;
using testing_support::screenWindow;

namespace {

// Pixels are compared with this after masking off the top byte, so only the colour counts and not
// the alpha.
const QRgb red = qRgb(255, 0, 0);

// One press's worth of elements. pressesOf() repeats this run once for each press, so each press
// of a window meets the same numbers.
const std::vector<int> elements = {12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, 13, 2, 4, 15};

// The description's own client area and button, at 100 %.
const QSize normalSize(553, 350);
const QRect normalButton(416, 304, 121, 33);

// Scales the edges rather than the size, so a rounded width never pushes the right edge off its
// own scaled place. At 200 % the button's left edge 416 becomes 832 and its far edge 537 becomes
// 1074, which gives a width of 242.
QRect scaledRect(const QRect& rect, int percent)
{
    // QRect's two corners are both inside it, so the far edge is scaled first and one pixel is
    // taken off afterwards. Scaling right() itself would put it out by the zoom: 536 doubled is
    // 1072, while the last pixel is 1073.
    return QRect(QPoint(scaled(rect.left(), percent), scaled(rect.top(), percent)),
                 QPoint(scaled(rect.left() + rect.width(), percent) - 1,
                        scaled(rect.top() + rect.height(), percent) - 1));
}

// Gives null for a name no screen has. initTestCase() rules that out for the three names used
// here, which is why openWindow() can use the result unchecked.
QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name)) {
            return screen;
        }
    }
    return nullptr;
}

// The same window, zoomed or opened at a zoom, with the same elements to print.
struct ZoomedWindow {
    // Must stay declared before the window: members are destroyed in reverse order, and the
    // window's click handler holds a plain pointer to this source. Being on the heap, it also
    // keeps its address when the struct is moved.
    std::unique_ptr<FixedRandomSource> random;
    std::unique_ptr<window::FormWindow> window;

    [[nodiscard]] window::FormButton& button() const
    {
        // Found by object name and used without a check, so the description must hold a button
        // called Command1.
        return *window->findChild<window::FormButton*>(QStringLiteral("Command1"));
    }
    [[nodiscard]] QString heard() const
    {
        // The words last given to the screen reader, both for a zoom taken and for one refused.
        return window->findChild<window::PressAnnouncement*>()->words();
    }
    // What it shows with the focus (two windows' buttons differ by it), once all of it is
    // drawn.
    [[nodiscard]] QImage shown() const
    {
        // Tests keep two or three windows open and only one can be active, so the window is
        // activated again before each picture. Otherwise two equal windows would differ by the
        // focus drawn on the button.
        window->activateWindow();
        // Only warns, because QVERIFY returns without a value and cannot be used in a function
        // that returns an image.
        if (!QTest::qWaitForWindowActive(window.get())) {
            qWarning("the window did not become active");
        }
        // Handling one event may post another, such as a repaint after a resize, so a single turn
        // might leave the picture half drawn.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        // One pixel format for all pictures, since QImage counts images of different formats as
        // unequal. The copy owns its pixels, so later drawing cannot change it.
        return testing_support::shownImage(*window).convertToFormat(QImage::Format_RGB32).copy();
    }
};

// Lays the values of several presses end to end, in the order the random source will hand them
// out.
std::vector<float> pressesOf(int presses)
{
    std::vector<float> values;
    for (int press = 0; press < presses; ++press) {
        const std::vector<float> one = randomValuesFor(elements);
        values.insert(values.end(), one.begin(), one.end());
    }
    return values;
}

// Opens a window on the named screen and waits until it is active, so that keys sent next reach
// the focused button. The default values last for two presses; a test that presses more often must
// pass its own.
ZoomedWindow openWindow(int zoom, const char* screen = "large",
                        const std::vector<float>& values = pressesOf(2))
{
    ZoomedWindow opened{std::make_unique<FixedRandomSource>(values), nullptr};
    // The handler captures the source's address and not the local struct, which may be moved on
    // return.
    const form::ClickHandlers handlers = {
        {"RunArrayExercise", [random = opened.random.get()](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, *random);
         }}};
    opened.window = std::make_unique<window::FormWindow>(
        form::parseFormDescription(form::storedDescription()), handlers, zoom);
    // Where the window system would put it on that screen.
    opened.window->setScreen(screenNamed(screen));
    // The place is set before show(), so the window appears on the wanted screen from the start
    // and what fits is judged against that screen.
    opened.window->move(screenNamed(screen)->availableGeometry().topLeft());
    opened.window->show();
    opened.window->activateWindow();
    if (!QTest::qWaitForWindowActive(opened.window.get())) {
        qWarning("the window did not become active");
    }
    return opened;
}

// Sends the key to the native window rather than to a widget, so it takes the path of a real key:
// shortcuts are tried first, then the widget with the focus.
void keyFor(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QTest::keyClick(screenWindow(window), key, modifiers);
}

// The angle is in eighths of a degree, as Qt gives it: 120 is one notch of an ordinary wheel, and
// a positive angle turns away from the user. The event is sent and not posted, so it has been
// handled on return.
void turnWheel(QWidget& window, int angle, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    const QPointF at(10, 10);
    QWheelEvent turn(at, window.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                     modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(screenWindow(window), &turn);
}

// Zooms by the keys from where the window is to `percent`, one step at a time.
void zoomByKeysTo(window::FormWindow& window, int percent)
{
    // Ends only once the zoom has reached the percentage, so the window's screen must hold that
    // step. The callers use the large screen for this reason.
    while (window.zoom() < percent) {
        keyFor(window, Qt::Key_Plus);
    }
    // Does nothing if the first loop ran up to the step exactly. From 300 % to 100 % it presses
    // five times: 250, 200, 150, 125, 100.
    while (window.zoom() > percent) {
        keyFor(window, Qt::Key_Minus);
    }
}

// Tells zoomInput() which columns of a row to use: the key, or the wheel's turns.
enum class Input { Key, Wheel };

// What may stand where the zoom is kept instead of the user's own file.
enum class Occupant { Fifo, LinkToAStep, LinkToNothing, AnotherUsersFile };

} // namespace

// Each test opens its own windows and closes them at its end, so no zoom carries over from one to
// the next. Qt Test runs a slot once for each row that the slot of the same name ending in _data
// adds.
class ZoomWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before the tests, and a failure here stops them all, instead of letting openWindow()
    // use a null screen.
    void initTestCase()
    {
        QVERIFY2(screenNamed("large") && screenNamed("small") && screenNamed("tight"),
                 "the test runs on the offscreen platform with its three screens");
    }

    void geometryAtEachStep_data()
    {
        QTest::addColumn<int>("percent");
        // Rows come from the program's own list of steps, so a step added there is tested here
        // too.
        for (const int step : form::zoom::steps) {
            QTest::addRow("%d %%", step) << step;
        }
    }

    // Opened at a step or zoomed to it by the keys, the window is the description scaled: its
    // client area, its button, its font, and its printed lines.
    void geometryAtEachStep()
    {
        QFETCH(int, percent);
        const ZoomedWindow opened = openWindow(percent);
        const ZoomedWindow zoomed = openWindow(form::zoom::normal);
        zoomByKeysTo(*zoomed.window, percent);
        const QSize size(scaled(normalSize.width(), percent), scaled(normalSize.height(), percent));
        for (const ZoomedWindow* shown : {&opened, &zoomed}) {
            QCOMPARE(shown->window->zoom(), percent);
            // The new size arrives through events from the window system, so it is waited for,
            // while the zoom itself is already set when the key returns.
            WAIT_COMPARE(shown->window->size(), size);
            QCOMPARE(shown->button().geometry(), scaledRect(normalButton, percent));
            // Compared as a fraction because steps give half points: at 125 % the font is 12.5 pt.
            QCOMPARE(shown->window->font().pointSizeF(), 10.0 * percent / 100);
            // Space presses the focused button, which prints the lines measured below.
            QTest::keyClick(screenWindow(*shown->window), Qt::Key_Space);
            WAIT_COMPARE(shown->shown().size(), size);
        }
        // The first line's red, as tall and as wide as the step makes it.
        const ZoomedWindow normal = openWindow(form::zoom::normal);
        QTest::keyClick(screenWindow(*normal.window), Qt::Key_Space);
        // Joins the red pixels into the smallest rectangle around them; without any red the result
        // stays empty.
        const auto redBounds = [](const QImage& image) {
            QRect bounds;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if ((image.pixel(x, y) & 0xFFFFFFU) == (red & 0xFFFFFFU)) {
                        bounds |= QRect(x, y, 1, 1);
                    }
                }
            }
            return bounds;
        };
        const QRect atNormal = redBounds(normal.shown());
        const QRect atStep = redBounds(opened.shown());
        // Without this the checks below could pass on blank windows: an empty rectangle's right()
        // is -1, and at 200 % that differs by 1 where 5 is allowed.
        QVERIFY(!atNormal.isEmpty());
        const double factor = percent / 100.0;
        // Glyphs are drawn on whole pixels at each size, so their edges do not scale exactly. The
        // slack grows with the step: 3 pixels at 100 %, 5 at 200 %, 9 at 400 %.
        QVERIFY2(qAbs(atStep.right() - atNormal.right() * factor) <= 2 * factor + 1,
                 qPrintable(QStringLiteral("red ends at %1, at 100 %% at %2")
                                .arg(atStep.right())
                                .arg(atNormal.right())));
        QVERIFY2(qAbs(atStep.height() - atNormal.height() * factor) <= 2 * factor + 1,
                 qPrintable(QStringLiteral("red is %1 tall, at 100 %% %2")
                                .arg(atStep.height())
                                .arg(atNormal.height())));
        // Both windows have had one press by now, so pixel for pixel they must agree, however each
        // came to its zoom.
        QCOMPARE(opened.shown(), zoomed.shown());
    }

    // At 100 % the window is exactly as it always was.
    void atNormalTheWindowIsTheDescriptionsOwn()
    {
        const ZoomedWindow opened = openWindow(form::zoom::normal);
        // Compared with the plain constants and not through scaled(), so an error in the scaling
        // at 100 % cannot hide itself.
        QCOMPARE(opened.window->size(), normalSize);
        QCOMPARE(opened.button().geometry(), normalButton);
        QCOMPARE(opened.window->font().pointSizeF(), 10.0);
    }

    // What a window zoomed by the keys shows, before and after presses, is what a window opened
    // at that zoom shows after the same presses: what was printed is drawn again at the new
    // size, and the next press prints where it would have at that size.
    void zoomingShowsWhatOpeningAtTheZoomShows_data()
    {
        QTest::addColumn<int>("percent");
        // How many of the two presses come before the zoom; the rest come after it.
        QTest::addColumn<int>("pressesBefore");
        QTest::newRow("200 %, zoomed after a press") << 200 << 1;
        QTest::newRow("200 %, zoomed before the presses") << 200 << 0;
        QTest::newRow("150 %, zoomed after two presses") << 150 << 2;
        // The one row that zooms down, so printed lines must also shrink back without a trace of
        // the larger size.
        QTest::newRow("back to 100 % from 300 % after a press") << 100 << 1;
    }

    void zoomingShowsWhatOpeningAtTheZoomShows()
    {
        QFETCH(int, percent);
        QFETCH(int, pressesBefore);
        const ZoomedWindow opened = openWindow(percent);
        // Starts away from the wanted step, so that the keys have something to do in each row.
        const ZoomedWindow zoomed = openWindow(percent == 100 ? 300 : 100);
        // Each window has its own random source with the same values, so equal presses print equal
        // elements.
        for (int press = 0; press < pressesBefore; ++press) {
            QTest::keyClick(screenWindow(*opened.window), Qt::Key_Space);
            QTest::keyClick(screenWindow(*zoomed.window), Qt::Key_Space);
        }
        zoomByKeysTo(*zoomed.window, percent);
        // Waited for before the pictures are taken, as images of different sizes could never be
        // equal.
        WAIT_COMPARE(zoomed.window->size(), opened.window->size());
        QCOMPARE(zoomed.shown(), opened.shown());
        // Brings both windows to two presses in all. After two presses before the zoom nothing is
        // left to do, and the last comparison repeats the one above.
        for (int press = pressesBefore; press < 2; ++press) {
            QTest::keyClick(screenWindow(*opened.window), Qt::Key_Space);
            QTest::keyClick(screenWindow(*zoomed.window), Qt::Key_Space);
        }
        QCOMPARE(zoomed.shown(), opened.shown());
    }

    void zoomInput_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Input>("input");
        // Keys and modifiers travel as plain numbers and are cast back in zoomInput(). Wheel rows
        // leave the key at 0, and key rows leave the turns empty.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("wheelTurns");
        QTest::addColumn<int>("expected");
        const int control = Qt::ControlModifier;
        const int keypad = int(Qt::ControlModifier) | int(Qt::KeypadModifier);
        const QList<int> none;
        QTest::newRow("Ctrl+Plus")
            << 100 << Input::Key << int(Qt::Key_Plus) << control << none << 125;
        // Where plus is typed as a shifted equals sign, the key arrives with Shift as well, which
        // must not keep it from zooming.
        QTest::newRow("Ctrl+Shift+= as plus") << 125 << Input::Key << int(Qt::Key_Plus)
                                              << (control | int(Qt::ShiftModifier)) << none << 150;
        QTest::newRow("Ctrl+=") << 150 << Input::Key << int(Qt::Key_Equal) << control << none
                                << 200;
        QTest::newRow("keypad plus")
            << 200 << Input::Key << int(Qt::Key_Plus) << keypad << none << 250;
        QTest::newRow("Ctrl+Minus")
            << 150 << Input::Key << int(Qt::Key_Minus) << control << none << 125;
        QTest::newRow("keypad minus")
            << 300 << Input::Key << int(Qt::Key_Minus) << keypad << none << 250;
        QTest::newRow("Ctrl+0") << 400 << Input::Key << int(Qt::Key_0) << control << none << 100;
        // Rows whose expected zoom equals the starting one check that the input is left alone.
        QTest::newRow("plus without Ctrl")
            << 100 << Input::Key << int(Qt::Key_Plus) << int(Qt::NoModifier) << none << 100;
        QTest::newRow("Alt+Plus") << 100 << Input::Key << int(Qt::Key_Plus) << int(Qt::AltModifier)
                                  << none << 100;
        QTest::newRow("one notch up")
            << 100 << Input::Wheel << 0 << control << QList<int>{120} << 125;
        // One event may carry several notches: -240 is two, so the zoom goes from 200 to 150 and
        // on to 125.
        QTest::newRow("two notches down at once")
            << 200 << Input::Wheel << 0 << control << QList<int>{-240} << 125;
        // The turns add up to 110, short of the 120 of a notch, so nothing happens yet.
        QTest::newRow("a touchpad's small turns, a notch in all")
            << 100 << Input::Wheel << 0 << control << QList<int>{40, 40, 30} << 100;
        // Here the third turn brings the sum to 120. No single turn is a notch, so the window has
        // to remember the earlier ones.
        QTest::newRow("a touchpad's small turns, past a notch")
            << 100 << Input::Wheel << 0 << control << QList<int>{40, 40, 40} << 125;
        QTest::newRow("the wheel without Ctrl")
            << 100 << Input::Wheel << 0 << int(Qt::NoModifier) << QList<int>{120, 120} << 100;
    }

    void zoomInput()
    {
        QFETCH(int, from);
        QFETCH(Input, input);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, wheelTurns);
        QFETCH(int, expected);
        const ZoomedWindow opened = openWindow(from);
        // Made after the window has opened, so it records only what the input below causes.
        QSignalSpy changes(opened.window.get(), &window::FormWindow::zoomChanged);
        switch (input) {
        case Input::Key:
            keyFor(*opened.window, static_cast<Qt::Key>(key),
                   Qt::KeyboardModifiers::fromInt(static_cast<unsigned>(modifiers)));
            break;
        case Input::Wheel:
            for (const int angle : wheelTurns) {
                turnWheel(*opened.window, angle,
                          Qt::KeyboardModifiers::fromInt(static_cast<unsigned>(modifiers)));
            }
            break;
        }
        QCOMPARE(opened.window->zoom(), expected);
        // The signal must come when the zoom changes and stay silent when it does not.
        QCOMPARE(changes.isEmpty(), expected == from);
        if (expected != from) {
            // The last signal is looked at, so a turn of two notches may report the step between
            // as well.
            QCOMPARE(changes.last().first().toInt(), expected);
            QCOMPARE(opened.heard(), window::toQString(form::zoom::announcement(expected)));
        }
    }

    void refusal_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("refusal");
        // At 150 % the client area alone would be about 830 pixels wide, more than the screen's
        // 800, though its 525 pixels of height would fit.
        QTest::newRow("150 % would not fit the small screen")
            << QStringLiteral("small") << 125 << int(Qt::Key_Plus)
            << int(form::zoom::Refusal::DoesNotFit);
        QTest::newRow("nothing above 400 %") << QStringLiteral("large") << 400 << int(Qt::Key_Plus)
                                             << int(form::zoom::Refusal::Largest);
        QTest::newRow("nothing below 100 %") << QStringLiteral("large") << 100 << int(Qt::Key_Minus)
                                             << int(form::zoom::Refusal::Smallest);
    }

    // A step not taken is said to the screen reader, through the press announcement.
    void refusal()
    {
        QFETCH(QString, screen);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, refusal);
        // The characters from qPrintable() live until the end of this statement, long enough
        // because openWindow() does not keep the pointer.
        const ZoomedWindow opened = openWindow(from, qPrintable(screen));
        const QSize size = opened.window->size();
        QSignalSpy changes(opened.window.get(), &window::FormWindow::zoomChanged);
        keyFor(*opened.window, static_cast<Qt::Key>(key));
        QCOMPARE(opened.window->zoom(), from);
        // A refused step must leave no trace in the zoom, the size or the signals; only the
        // announcement tells of it.
        QCOMPARE(opened.window->size(), size);
        QVERIFY(changes.isEmpty());
        QCOMPARE(opened.heard(), window::toQString(form::zoom::refusalText(
                                     from, static_cast<form::zoom::Refusal>(refusal))));
    }

    // A step the screen cannot hold gives the largest it can, frame and all.
    void openingTooLargeForTheScreenTakesTheLargestThatFits_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("expected");
        QTest::newRow("400 %") << 400 << 125;
        QTest::newRow("150 %") << 150 << 125;
        QTest::newRow("125 %, which fits") << 125 << 125;
    }

    void openingTooLargeForTheScreenTakesTheLargestThatFits()
    {
        QFETCH(int, wanted);
        QFETCH(int, expected);
        const ZoomedWindow opened = openWindow(wanted, "small");
        // Waited for, as the frame's size is known only after the window system has put the window
        // on the screen.
        WAIT_COMPARE(opened.window->zoom(), expected);
        const QRect available = screenNamed("small")->availableGeometry();
        // frameGeometry() takes in the title bar and borders, so this is stricter than comparing
        // the client area.
        WAIT_VERIFY(available.contains(opened.window->frameGeometry()));
    }

    // The frame counts: on a screen that holds 125 % of the client area alone, but not with the
    // frame around it, 125 % is not taken.
    void theFrameCountsInWhatFits()
    {
        const ZoomedWindow opened = openWindow(form::zoom::normal, "tight");
        const QMargins frame = screenWindow(*opened.window)->frameMargins();
        // With no frame at the sides the test would prove nothing, since the client area alone
        // does fit.
        QVERIFY2(frame.left() + frame.right() > 0, "the offscreen platform draws no frame");
        // Shows that the width of the client area at 125 %, about 691 pixels, is not what stands
        // in the way, which leaves the frame as the reason for the refusal.
        QVERIFY(screenNamed("tight")->availableGeometry().width() >= scaled(553, 125));
        keyFor(*opened.window, Qt::Key_Plus);
        QCOMPARE(opened.window->zoom(), 100);
        QCOMPARE(opened.heard(),
                 window::toQString(form::zoom::refusalText(100, form::zoom::Refusal::DoesNotFit)));
    }

    // Every key works as before at every zoom: the focus, Space, Enter, a click on the button
    // where it is now, and Ctrl+Q.
    void theWindowWorksAsBeforeAtEachStep_data() { geometryAtEachStep_data(); }

    void theWindowWorksAsBeforeAtEachStep()
    {
        QFETCH(int, percent);
        const ZoomedWindow opened = openWindow(percent, "large", pressesOf(3));
        // The button has the focus as soon as the window opens, without a Tab first.
        QVERIFY(opened.button().hasFocus());
        QTest::keyClick(screenWindow(*opened.window), Qt::Key_Space);
        QTest::keyClick(screenWindow(*opened.window), Qt::Key_Return);
        // The click goes where the button is at this zoom. At 200 % its centre is at (952, 640),
        // outside the whole client area of 100 %, so a button left at its old place would miss it.
        QTest::mouseClick(screenWindow(*opened.window), Qt::LeftButton, {},
                          opened.button().geometry().center());
        // The exercise reseeds once in a run, so three reseeds mean that Space, Enter and the
        // click each ran it.
        QCOMPARE(opened.random->reseeds, 3);
        QTest::keyClick(screenWindow(*opened.window), Qt::Key_Q, Qt::ControlModifier);
        WAIT_VERIFY(!opened.window->isVisible());
    }

    // A run-time error's report is zoomed as the window it reports over is.
    void theReportOfARunTimeErrorIsZoomedAsItsWindow()
    {
        // The first three values make valid elements; the fourth is too large for one and raises
        // the error that opens the report.
        std::vector<float> failing = randomValuesFor({1, 2, 3});
        failing.push_back(5000.0F);
        QSize normalReport;
        QRect normalClose;
        // The order matters: the round at 100 % stores the sizes that the round at 200 % is
        // measured against.
        for (const int percent : {100, 200}) {
            const ZoomedWindow opened = openWindow(percent, "large", failing);
            QTest::keyClick(screenWindow(*opened.window), Qt::Key_Space);
            // The report is already there when the key returns, so the press does not wait for the
            // user to close it.
            window::ErrorReport* report = opened.window->errorReport();
            QVERIFY(report);
            QCOMPARE(report->zoom(), percent);
            if (percent == 100) {
                normalReport = report->size();
                normalClose = report->closeButton()->geometry();
                continue;
            }
            // Laid out by Qt in the larger face: larger every way, though not exactly twice, as
            // its margins are the style's.
            QCOMPARE(report->font().pointSizeF(), 20.0);
            // One and a half times is enough to prove growth while leaving room for the margins,
            // which do not double.
            QVERIFY(report->width() > normalReport.width() * 3 / 2);
            QVERIFY(report->height() > normalReport.height() * 3 / 2);
            QVERIFY(report->closeButton()->height() > normalClose.height() * 3 / 2);
        }
    }

    // A screen reader and a magnifier find everything where the zoom put it.
    void accessibleExtentsFollowTheZoom()
    {
        const ZoomedWindow opened = openWindow(form::zoom::normal);
        QTest::keyClick(screenWindow(*opened.window), Qt::Key_Space);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&opened.button());
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(opened.window.get());
        // The window's first accessible child is its printed text, which exists as text only
        // through textInterface().
        QVERIFY(button && frame && frame->child(0));
        QAccessibleTextInterface* text = frame->child(0)->textInterface();
        QVERIFY(text);
        const QRect normalCharacter = text->characterRect(0);
        // An empty rectangle would stay empty when doubled and make the comparison below
        // meaningless.
        QVERIFY(!normalCharacter.isEmpty());
        // Taken before the zoom and used after it, so the checks also require that the window's
        // top left corner stays where it was.
        const QPoint origin = opened.window->mapToGlobal(QPoint(0, 0));

        zoomByKeysTo(*opened.window, 200);
        WAIT_COMPARE(opened.window->size(), normalSize * 2);
        // Accessible rectangles are in screen coordinates, so the button's place in the window is
        // moved by the window's origin.
        QCOMPARE(button->rect(), scaledRect(normalButton, 200).translated(origin));
        QCOMPARE(frame->rect(), QRect(origin, normalSize * 2));
        const QRect character = text->characterRect(0);
        // Distances are taken from the window's origin before doubling, since the origin itself
        // does not scale. One pixel of place and two of width are allowed for rounding.
        QVERIFY2(qAbs(character.left() - origin.x() - 2 * (normalCharacter.left() - origin.x())) <=
                         1 &&
                     qAbs(character.width() - 2 * normalCharacter.width()) <= 2,
                 "the first character's extents are twice as far and as wide");
        // The way back from a point to a character must follow the zoom too, or a magnifier would
        // read the wrong one.
        QCOMPARE(text->offsetAtPoint(character.center()), 0);
        QCOMPARE(frame->childAt(button->rect().center().x(), button->rect().center().y()), button);
    }
};

// The zoom kept for the next start, in a file of its own.
class ZoomMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void keptZoomIsRecalled()
    {
        QTemporaryDir home;
        // Neither folder in this path exists yet, so the first keep() has to make them.
        const window::ZoomMemory memory(
            home.filePath(QStringLiteral("deeper/array-elements/zoom")));
        // No file at all is the ordinary first start: 100 % and no warning, unlike an empty file.
        QCOMPARE(memory.recall().percent, 100);
        QVERIFY(memory.recall().warning.isEmpty());
        // 100 comes last, after 400, so getting it back proves that it was read and is not merely
        // the default.
        for (const int step : {150, 400, 100}) {
            // An empty string means the step was kept; otherwise it holds the reason why not.
            QCOMPARE(memory.keep(step), QString());
            const window::ZoomMemory::Recalled recalled = memory.recall();
            QCOMPARE(recalled.percent, step);
            QVERIFY(recalled.warning.isEmpty());
        }
        QFile file(memory.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("100\n"));
        // Written whole and renamed into place: nothing else is left beside it.
        QCOMPARE(QDir(QFileInfo(memory.path()).absolutePath()).entryList(QDir::Files),
                 QStringList{QStringLiteral("zoom")});
    }

    void whatIsNotAStepGivesNormalAndAWarning_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The content as the warning quotes it, made fit to print on one line.
        QTest::addColumn<QString>("shown");
        // The file exists but holds nothing, which counts as damage and is warned about.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("not a step") << QByteArray("175\n") << QStringLiteral("175?");
        QTest::newRow("with a percent sign") << QByteArray("150%") << QStringLiteral("150%");
        // Each line is a valid step by itself, but the file as a whole is not, so neither is
        // picked.
        QTest::newRow("two lines") << QByteArray("150\n200\n") << QStringLiteral("150?200?");
        QTest::newRow("words") << QByteArray("[zoom]\nvalue=big")
                               << QStringLiteral("[zoom]?value=big");
        // Control characters become question marks, and the byte 0xFF, which is not valid UTF-8,
        // becomes the replacement character. The length is given so that the array is exactly
        // these three bytes.
        QTest::newRow("binary") << QByteArray("\x01\x02\xff", 3) << QStringLiteral("??\uFFFD");
        // Of 300 characters the warning quotes 20 and an ellipsis, so a large file cannot flood
        // it.
        QTest::newRow("long") << QByteArray(300, '1') << QString(20, u'1') + QStringLiteral("…");
    }

    void whatIsNotAStepGivesNormalAndAWarning()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        QTemporaryDir home;
        const window::ZoomMemory memory(home.filePath(QStringLiteral("zoom")));
        QFile file(memory.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const window::ZoomMemory::Recalled recalled = memory.recall();
        QCOMPARE(recalled.percent, 100);
        // Matched together with its quotation marks, so nothing more and nothing less than the
        // expected text may be quoted.
        QVERIFY2(recalled.warning.contains(QStringLiteral("«") + shown + QStringLiteral("»")),
                 qPrintable(recalled.warning));
        QVERIFY(recalled.warning.contains(memory.path()));
        QVERIFY(recalled.warning.endsWith(QStringLiteral("окно открыто в масштабе 100 %")));
        QVERIFY(!recalled.warning.contains(u'\n'));
    }

    void whatIsNotTheUsersOwnFileIsNeitherReadNorWritten_data()
    {
        QTest::addColumn<int>("occupant");
        QTest::addColumn<QString>("said");
        QTest::newRow("a FIFO") << int(Occupant::Fifo) << QStringLiteral("не обычный файл");
        QTest::newRow("a link to a kept step")
            << int(Occupant::LinkToAStep) << QStringLiteral("символическая ссылка");
        // A check that follows links would find no file here and take it for a first start, so the
        // link itself has to be noticed.
        QTest::newRow("a link to nothing")
            << int(Occupant::LinkToNothing) << QStringLiteral("символическая ссылка");
        QTest::newRow("another user's file")
            << int(Occupant::AnotherUsersFile) << QStringLiteral("другому пользователю");
    }

    // Where the zoom is kept stands something else: the start goes on at once, at 100 %, with a
    // warning, and what a link points at is never read, replaced or written.
    void whatIsNotTheUsersOwnFileIsNeitherReadNorWritten()
    {
        QFETCH(int, occupant);
        QFETCH(QString, said);
        QTemporaryDir home;
        const window::ZoomMemory memory(home.filePath(QStringLiteral("zoom")));
        // The POSIX calls below need the path as bytes in the file system's encoding.
        const QByteArray path = QFile::encodeName(memory.path());
        // Created only for the link to a step; in the other cases it must still be absent at the
        // end.
        const QString target = home.filePath(QStringLiteral("elsewhere"));
        switch (static_cast<Occupant>(occupant)) {
        case Occupant::Fifo:
            // Opened to read as it was, it would wait for a writer that never comes.
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            break;
        case Occupant::LinkToAStep: {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::WriteOnly));
            // A valid step other than 100, so following the link would show at once as 200 %.
            kept.write("200\n");
            kept.close();
            QVERIFY(QFile::link(target, memory.path()));
            break;
        }
        case Occupant::LinkToNothing:
            QVERIFY(QFile::link(target, memory.path()));
            break;
        case Occupant::AnotherUsersFile: {
            QFile kept(memory.path());
            QVERIFY(kept.open(QIODevice::WriteOnly));
            kept.write("200\n");
            kept.close();
            // Skips this row alone; the other occupants are tested for whoever runs it.
            if (::geteuid() != 0) {
                QSKIP("only root can give a file to another user");
            }
            // nobody's, on Debian.
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
            break;
        }
        }
        const window::ZoomMemory::Recalled recalled = memory.recall();
        QCOMPARE(recalled.percent, 100);
        QVERIFY2(recalled.warning.contains(said), qPrintable(recalled.warning));
        QVERIFY(recalled.warning.endsWith(QStringLiteral("окно открыто в масштабе 100 %")));

        // Noted before keep(), which may put an ordinary file in the occupant's place.
        const bool isLink = QFileInfo(memory.path()).isSymLink();
        const QString refused = memory.keep(150);
        if (isLink) {
            QVERIFY2(refused.contains(QStringLiteral("символическая ссылка")), qPrintable(refused));
            // The refusal leaves the link in place and pointing where it did.
            QVERIFY(QFileInfo(memory.path()).isSymLink());
            QCOMPARE(QFileInfo(memory.path()).symLinkTarget(), target);
        }
        // A link's target as it was: the step still in it, or still nothing there.
        if (static_cast<Occupant>(occupant) == Occupant::LinkToAStep) {
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("200\n"));
        } else {
            // Writing through the dangling link would have created this file.
            QCOMPARE(QFileInfo::exists(target), false);
        }
        if (!isLink) {
            // A FIFO or another's file is replaced by the user's own, which is read back.
            QCOMPARE(refused, QString());
            QCOMPARE(memory.recall().percent, 150);
        }
    }

    // A folder that cannot be written or read keeps nothing and says so; it never fails.
    void aFolderThatCannotBeUsedGivesAWarning()
    {
        QTemporaryDir home;
        // An ordinary file where the folder should be: no folder can be made there, not even by
        // root, whom permissions alone would not stop.
        QFile blocker(home.filePath(QStringLiteral("array-elements")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const window::ZoomMemory memory(home.filePath(QStringLiteral("array-elements/zoom")));
        // The reason comes back as text, so the caller can show it and go on.
        QVERIFY(!memory.keep(150).isEmpty());
        QCOMPARE(memory.recall().percent, 100);

        // Whoever runs the test reads every file, root too; a folder in the file's place is
        // unreadable as a file to all.
        const window::ZoomMemory unreadable(home.filePath(QStringLiteral("folder")));
        // Made after the ZoomMemory, which is fine because the path is looked at when recall() is
        // called.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("folder")));
        const window::ZoomMemory::Recalled recalled = unreadable.recall();
        QCOMPARE(recalled.percent, 100);
        QVERIFY(!recalled.warning.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // Has to exist before any widget is made and outlive them all, so it is declared first.
    QApplication application(argc, argv);
    ZoomWindowTest windows;
    ZoomMemoryTest memory;
    // A single bar and not two, so both classes run even if one fails. The result is zero only
    // when neither had a failure.
    return QTest::qExec(&windows, argc, argv) | QTest::qExec(&memory, argc, argv);
}

#include "ZoomWindowTest.moc"
