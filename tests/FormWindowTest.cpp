#include "EventWaits.h"
#include "ExerciseWindow.h"
#include "RecordingSurface.h"
#include "exercise/ArrayExercise.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"
#include "form/PrintedText.h"
#include "form/StoredDescription.h"
#include "runtime/RuntimeError.h"
#include <window/startup/StartUp.h>
#include <window/widgets/ErrorReport.h>
#include <window/widgets/FormButton.h>
#include <window/widgets/FormWindow.h>
#include <window/widgets/PrintArea.h>
#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

using testing_support::clickButton;
using testing_support::command1;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;
using testing_support::screenWindow;

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb magenta = qRgb(255, 0, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb paleYellow = qRgb(255, 255, 192);
const QRgb focusBorder = qRgb(0x1A, 0x4C, 0xA0);

// The first element is even and the last odd, so line 2 starts blue and ends magenta.
const std::vector<int> mixedElements = {12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, 13, 2, 4, 15};

// Solid pixels of one colour in a band of the window, in logical coordinates. Anti-aliased
// glyph edges blend into the background and never match a pure colour exactly.
struct ColorSpan {
    int count = 0;
    int left = 0;
    int right = 0;
    int top = 0;
};

// What the window shows, or the part of it in `logical` (a button), as last drawn, at its device
// pixel ratio; coordinates are logical ones, from the part's top left.
class Screenshot {
public:
    explicit Screenshot(QWidget& window, const QRect& logical = {})
        : m_ratio(window.devicePixelRatio())
    {
        const QImage shown =
            testing_support::shownImage(window).convertToFormat(QImage::Format_RGB32);
        // A copy of its own: the window goes on drawing into the pixels it shares.
        m_image = logical.isNull() ? shown.copy() : shown.copy(deviceRect(logical));
    }

    [[nodiscard]] ColorSpan find(QRgb color, int bandTop, int bandBottom) const
    {
        ColorSpan span{0, m_image.width(), -1, m_image.height()};
        const int firstRow = qRound(bandTop * m_ratio);
        const int lastRow = std::min(qRound(bandBottom * m_ratio), m_image.height());
        for (int y = firstRow; y < lastRow; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
            for (int x = 0; x < m_image.width(); ++x) {
                if ((row[x] & 0xFFFFFFU) == (color & 0xFFFFFFU)) {
                    ++span.count;
                    span.left = std::min(span.left, x);
                    span.right = std::max(span.right, x);
                    span.top = std::min(span.top, y);
                }
            }
        }
        span.left = qFloor(span.left / m_ratio);
        span.right = qFloor(span.right / m_ratio);
        span.top = qFloor(span.top / m_ratio);
        return span;
    }

    [[nodiscard]] QRgb pixel(int x, int y) const
    {
        return m_image.pixel(qRound(x * m_ratio), qRound(y * m_ratio)) | 0xFF000000U;
    }

    // The last device pixel of the top row, where a border's top and right sides meet.
    [[nodiscard]] QRgb topRightCorner() const
    {
        return m_image.pixel(m_image.width() - 1, 0) | 0xFF000000U;
    }

    [[nodiscard]] QImage region(const QRect& logical) const
    {
        return m_image.copy(deviceRect(logical));
    }

    [[nodiscard]] QSize size() const { return m_image.size(); }

private:
    [[nodiscard]] QRect deviceRect(const QRect& logical) const
    {
        return {logical.topLeft() * m_ratio, logical.size() * m_ratio};
    }

    qreal m_ratio = 1;
    QImage m_image;
};

// The part of the window a button stands on.
Screenshot buttonShot(QWidget& window, const window::FormButton& button)
{
    return Screenshot(window, button.geometry());
}

// Counts the paintings of a window's print area, and those of its button: what a person sees
// change there.
class DrawingCounter final : public QObject {
public:
    explicit DrawingCounter(QWidget& window)
        : m_printArea(window.findChild<QWidget*>(QStringLiteral("printedText")))
        , m_button(command1(window))
    {
        m_printArea->installEventFilter(this);
        if (m_button != nullptr) {
            m_button->installEventFilter(this);
        }
    }

    int count = 0;
    int ofWatched = 0;
    // In the window's coordinates, which are the print area's.
    QRegion last;
    QRegion all;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == m_printArea) {
                ++count;
                last = static_cast<QPaintEvent*>(event)->region();
                all += last;
            } else if (watched == m_button) {
                ++ofWatched;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_printArea;
    QWidget* m_button;
};

// Lets the event loop turn until what waits on it has run: a button's change of face shows a
// turn after the input, and is drawn a turn after that.
void runWaitingEvents()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
}

// Another window of the program takes the focus, as when the user clicks it.
bool moveTheFocusTo(QWidget& other)
{
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    return QTest::qWaitForWindowActive(&other);
}

// Keeps a window's exposes from it, as a window system that has not sent them yet.
class ExposeHold final : public QObject {
public:
    explicit ExposeHold(QWindow& window) { window.installEventFilter(this); }

    int held = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            ++held;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool covers(const QRegion& region, const QRect& rect)
{
    return (QRegion(rect) - region).isEmpty();
}

enum class Gesture { DraggedOff, DraggedOffAndBack, SpaceCancelled, SpaceFocusLost };

} // namespace

class FormWindowTest : public QObject {
    Q_OBJECT

private:
    // A fresh window from the stored description whose button runs the exercise on `values`.
    std::unique_ptr<window::FormWindow> makeWindow(const std::vector<float>& values)
    {
        m_random = std::make_unique<FixedRandomSource>(values);
        return testing_support::showExerciseWindow(*m_random);
    }

    static int lineHeight(window::FormWindow& window, int linesPrinted)
    {
        return static_cast<int>(window.printSurface().printPosition().y / linesPrinted);
    }

    std::unique_ptr<FixedRandomSource> m_random;

private slots:
    void startUpPositionDecidesWhoPlacesTheWindow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("placedByTheProgram");
        QTest::newRow("3: the window system") << QStringLiteral("3") << false;
        QTest::newRow("0: the stored position") << QStringLiteral("0") << true;
    }

    // Code 3 leaves the place to the window system; code 0 puts the client area where the
    // description stored it (60, 345 twips: 4, 23 pixels).
    void startUpPositionDecidesWhoPlacesTheWindow()
    {
        QFETCH(QString, code);
        QFETCH(bool, placedByTheProgram);
        std::string text(form::storedDescription());
        const std::string stored = "start-up-position = 3";
        text.replace(text.find(stored), stored.size(), "start-up-position = " + code.toStdString());
        const form::FormDescription description = form::parseFormDescription(text);
        const window::FormWindow window(description,
                                        {{"RunArrayExercise", [](exercise::PrintSurface&) {}}});
        const QPoint storedPosition(form::twipsToPixels(description.window.clientLeft),
                                    form::twipsToPixels(description.window.clientTop));
        QVERIFY(!storedPosition.isNull());
        QCOMPARE(window.geometry().topLeft() == storedPosition, placedByTheProgram);
    }

    void geometryFollowsTheDescriptionAtTheDevicePixelRatio()
    {
        const auto window = makeWindow({});
        const qreal expectedRatio =
            qEnvironmentVariableIsSet("EXPECTED_DEVICE_PIXEL_RATIO")
                ? qEnvironmentVariable("EXPECTED_DEVICE_PIXEL_RATIO").toDouble()
                : 1.0;
        QCOMPARE(window->devicePixelRatio(), expectedRatio);
        const form::WindowDescription& described =
            form::parseFormDescription(form::storedDescription()).window;
        const QSize clientSize(form::twipsToPixels(described.clientWidth),
                               form::twipsToPixels(described.clientHeight));
        QCOMPARE(window->size(), clientSize);
        QCOMPARE(window->windowTitle(), QStringLiteral("Работа с элементами массива"));
        window::FormButton* button = command1(*window);
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(416, 304, 121, 33));
        QCOMPARE(button->text(), QStringLiteral("МАССИВ"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("МАССИВ"));
        QCOMPARE(Screenshot(*window).size(), clientSize * expectedRatio);
    }

    // The graphical face is the same before and after the keyboard moves the focus (the one
    // button keeps it: it is the only stop in the chain).
    void buttonFace_data()
    {
        QTest::addColumn<bool>("tabbed");
        QTest::newRow("as opened") << false;
        QTest::newRow("after Tab") << true;
    }

    void buttonFaceIsPaleYellowAndHasTheFocus_data() { buttonFace_data(); }

    void buttonFaceIsPaleYellowAndHasTheFocus()
    {
        QFETCH(bool, tabbed);
        const auto window = makeWindow({});
        window::FormButton* button = command1(*window);
        if (tabbed) {
            QTest::keyClick(screenWindow(*window), Qt::Key_Tab);
        }
        QCOMPARE(QGuiApplication::focusWindow(), screenWindow(*window));
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(button->hasFocus());
        runWaitingEvents();
        const Screenshot shot = buttonShot(*window, *button);
        // Left of the caption and inside the border.
        QCOMPARE(shot.pixel(8, 16), paleYellow);
        QCOMPARE(shot.pixel(112, 10), paleYellow);
        QCOMPARE(shot.pixel(0, 16), focusBorder);
        QCOMPARE(shot.pixel(1, 16), focusBorder);
    }

    void buttonShowsPressAndFocus_data() { buttonFace_data(); }

    // The face darkens while pressed and its border sinks: lit from the lower right; the border
    // takes the focus colour while the window has the focus.
    void buttonShowsPressAndFocus()
    {
        QFETCH(bool, tabbed);
        const auto window = makeWindow(randomValuesFor(mixedElements));
        window::FormButton* button = command1(*window);
        if (tabbed) {
            QTest::keyClick(screenWindow(*window), Qt::Key_Tab);
        }
        runWaitingEvents();
        DrawingCounter drawings(*window);

        const QPoint inside = button->geometry().center();
        QTest::mousePress(screenWindow(*window), Qt::LeftButton, {}, inside);
        WAIT_VERIFY(button->isDown() && drawings.ofWatched > 0);
        const Screenshot pressed = buttonShot(*window, *button);
        QTest::mouseRelease(screenWindow(*window), Qt::LeftButton, {}, inside);
        const QRgb pressedFace = pressed.pixel(8, 16);
        QVERIFY(qRed(pressedFace) < 255 && qBlue(pressedFace) < 192);
        QCOMPARE(pressed.pixel(8, 16), pressed.pixel(112, 10));
        QCOMPARE(pressed.pixel(0, 16), focusBorder);
        QVERIFY(pressed.pixel(120, 16) != focusBorder);
        QVERIFY(qBlue(pressed.pixel(120, 16)) > qBlue(focusBorder));
        // The sunk sides meet in a mitre: the corner blends the two.
        QVERIFY(pressed.topRightCorner() != focusBorder);
        QVERIFY(pressed.topRightCorner() != pressed.pixel(120, 16));
        // Risen again in the drawing of the text the click printed, before the click returns.
        QCOMPARE(buttonShot(*window, *button).pixel(8, 16), paleYellow);

        QWidget other;
        QVERIFY(moveTheFocusTo(other));
        QVERIFY(!button->hasFocus());
        WAIT_VERIFY(drawings.ofWatched > 1);
        runWaitingEvents();
        const Screenshot unfocused = buttonShot(*window, *button);
        QVERIFY(unfocused.pixel(0, 16) != focusBorder);
        QCOMPARE(unfocused.pixel(1, 16), paleYellow);
    }

    // The face is drawn once the event loop turns: a click whose press and release come
    // together never draws it, and a press held over a turn of the loop shows; the face it let
    // go comes back in the drawing of the text the click printed, not in one of its own.
    void buttonFaceIsDrawnOnlyWhenItChanges()
    {
        const std::vector<float> onePress = randomValuesFor(mixedElements);
        std::vector<float> values = onePress;
        values.insert(values.end(), onePress.begin(), onePress.end());
        const auto window = makeWindow(values);
        window::FormButton* button = command1(*window);
        runWaitingEvents();
        DrawingCounter drawings(*window);

        clickButton(*window, *button);
        // The printed text is drawn before the click returns.
        QVERIFY(drawings.count > 0);
        QCOMPARE(m_random->reseeds, 1);
        runWaitingEvents();
        QCOMPARE(drawings.ofWatched, 0);

        const QPoint inside = button->geometry().center();
        QTest::mousePress(screenWindow(*window), Qt::LeftButton, {}, inside);
        WAIT_COMPARE(drawings.ofWatched, 1);
        QVERIFY(button->isDown());
        const int beforeRelease = drawings.count;
        QTest::mouseRelease(screenWindow(*window), Qt::LeftButton, {}, inside);
        QCOMPARE(drawings.ofWatched, 2);
        QVERIFY(!button->isDown());
        QCOMPARE(m_random->reseeds, 2);
        runWaitingEvents();
        QCOMPARE(drawings.ofWatched, 2);
        QCOMPARE(drawings.count, beforeRelease + 1);
    }

    // Text printed where the button stands is hidden by it and draws it not.
    void textPrintedUnderTheButtonLeavesItUndrawn()
    {
        const std::u16string wide(80, u'М');
        const form::ClickHandlers handlers = {
            {"RunArrayExercise", [&wide](exercise::PrintSurface& surface) {
                 const std::array<exercise::PrintItem, 1> line{
                     {{std::u16string_view(wide), exercise::Separator::EndLine}}};
                 for (int i = 0; i < 40; ++i) {
                     surface.print(line);
                 }
             }}};
        window::FormWindow window(form::parseFormDescription(form::storedDescription()), handlers);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        runWaitingEvents();
        window::FormButton* button = command1(window);
        DrawingCounter drawings(window);

        button->click();
        QVERIFY(drawings.count > 0);
        runWaitingEvents();
        QCOMPARE(drawings.ofWatched, 0);
        QCOMPARE(buttonShot(window, *button).pixel(8, 16), paleYellow);
        QVERIFY(window.printSurface().printPosition().y > button->geometry().bottom());
    }

    // Let go off the button, cancelled or with the focus gone, a press runs nothing and the
    // button rises; dragged off and back on, it still clicks.
    void aPressLetGoOnlyOnTheButtonRuns_data()
    {
        QTest::addColumn<int>("gesture");
        QTest::addColumn<int>("runs");
        QTest::newRow("released off the button") << int(Gesture::DraggedOff) << 0;
        QTest::newRow("dragged off and back") << int(Gesture::DraggedOffAndBack) << 1;
        QTest::newRow("space cancelled with escape") << int(Gesture::SpaceCancelled) << 0;
        QTest::newRow("space held as the focus leaves") << int(Gesture::SpaceFocusLost) << 0;
    }

    void aPressLetGoOnlyOnTheButtonRuns()
    {
        QFETCH(int, gesture);
        QFETCH(int, runs);
        const auto window = makeWindow(randomValuesFor(mixedElements));
        window::FormButton* button = command1(*window);
        QSignalSpy released(button, &QAbstractButton::released);
        const QPoint inside = button->geometry().center();
        const QPoint outside(10, 10);
        QWidget other;
        switch (static_cast<Gesture>(gesture)) {
        case Gesture::DraggedOff:
            QTest::mousePress(screenWindow(*window), Qt::LeftButton, {}, inside);
            QTest::mouseMove(screenWindow(*window), outside);
            QTest::mouseRelease(screenWindow(*window), Qt::LeftButton, {}, outside);
            break;
        case Gesture::DraggedOffAndBack:
            QTest::mousePress(screenWindow(*window), Qt::LeftButton, {}, inside);
            QTest::mouseMove(screenWindow(*window), outside);
            QTest::mouseMove(screenWindow(*window), inside);
            QTest::mouseRelease(screenWindow(*window), Qt::LeftButton, {}, inside);
            break;
        case Gesture::SpaceCancelled:
            QTest::keyPress(screenWindow(*window), Qt::Key_Space);
            QTest::keyClick(screenWindow(*window), Qt::Key_Escape);
            QTest::keyRelease(screenWindow(*window), Qt::Key_Space);
            break;
        case Gesture::SpaceFocusLost:
            QTest::keyPress(screenWindow(*window), Qt::Key_Space);
            QVERIFY(moveTheFocusTo(other));
            // Should the release still reach the window, it must not click.
            QTest::keyRelease(screenWindow(*window), Qt::Key_Space);
            break;
        }
        runWaitingEvents();
        QCOMPARE(m_random->reseeds, runs);
        QVERIFY(!button->isDown());
        QVERIFY(released.count() >= 1);
        QCOMPARE(buttonShot(*window, *button).pixel(8, 16), paleYellow);
    }

    // A click of another mouse button while the left one holds the button changes nothing:
    // letting go of the left one still clicks.
    void anotherMouseButtonLeavesTheHeldPressAlone()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        const QPoint inside = command1(*window)->geometry().center();
        QTest::mousePress(screenWindow(*window), Qt::LeftButton, {}, inside);
        QTest::mouseClick(screenWindow(*window), Qt::RightButton, {}, inside);
        QCOMPARE(m_random->reseeds, 0);
        QTest::mouseRelease(screenWindow(*window), Qt::LeftButton, {}, inside);
        QCOMPARE(m_random->reseeds, 1);
        QVERIFY(!command1(*window)->isDown());
    }

    void aPressRunsTheExerciseOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("mouse") << 0;
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }

    void aPressRunsTheExerciseOnce()
    {
        QFETCH(int, key);
        const auto window = makeWindow(randomValuesFor(mixedElements));
        QCOMPARE(m_random->reseeds, 0);
        if (key == 0) {
            clickButton(*window, *command1(*window));
        } else {
            // To whatever has the keyboard focus, as a user's key press goes.
            QWindow* focused = QGuiApplication::focusWindow();
            QVERIFY(focused);
            QTest::keyClick(focused, static_cast<Qt::Key>(key));
        }
        QCOMPARE(m_random->reseeds, 1);
        QCOMPARE(window->printSurface().printPosition().x, 0.0);
        QVERIFY(window->printSurface().printPosition().y > 0);
    }

    void aPressShowsSixLinesInTheirColours()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        clickButton(*window, *command1(*window));
        const int line = lineHeight(*window, 6);
        const Screenshot shot(*window);

        const ColorSpan lineOneRed = shot.find(red, 0, line);
        QVERIFY(lineOneRed.count > 50);
        QVERIFY2(lineOneRed.left < 12 && lineOneRed.top < line / 2, "line 1 starts top left");
        QVERIFY2(lineOneRed.right < window->width() - 20, "all fifteen elements fit in the window");
        for (const QRgb other : {blue, magenta, black}) {
            QCOMPARE(shot.find(other, 0, line).count, 0);
        }

        const ColorSpan lineTwoBlue = shot.find(blue, line, 2 * line);
        const ColorSpan lineTwoMagenta = shot.find(magenta, line, 2 * line);
        QVERIFY(lineTwoBlue.count > 20 && lineTwoMagenta.count > 20);
        QVERIFY2(lineTwoBlue.left < lineTwoMagenta.left, "the first element is even");
        QVERIFY2(lineTwoMagenta.right > lineTwoBlue.right, "the last element is odd");
        QCOMPARE(shot.find(red, line, 2 * line).count, 0);
        QCOMPARE(shot.find(black, line, 2 * line).count, 0);

        for (int result = 2; result < 6; ++result) {
            QVERIFY(shot.find(black, result * line, (result + 1) * line).count > 50);
            for (const QRgb other : {red, blue, magenta}) {
                QCOMPARE(shot.find(other, result * line, (result + 1) * line).count, 0);
            }
        }
    }

    // Past the right edge the line goes on out of sight: nothing wraps onto the next line, and
    // what was printed first stays where it was drawn.
    void aLineLongerThanTheWindowIsNotWrapped()
    {
        const auto window = makeWindow({});
        form::PrintedText& surface = window->printSurface();
        surface.setFontBold(true);
        surface.setFontSize(14);
        surface.setForeColor(exercise::Color{0x0000FF});
        const std::array<exercise::PrintItem, 1> element{
            {{std::int16_t{-7}, exercise::Separator::StayOnLine}}};
        for (int i = 0; i < 60; ++i) {
            surface.print(element);
        }
        QVERIFY(surface.printPosition().x > 2 * window->width());
        QCOMPARE(surface.printPosition().y, 0);
        for (const form::PrintedText::Run& run : surface.runs()) {
            QCOMPARE(run.bounds.top, 0.0);
        }
        window->findChild<QWidget*>(QStringLiteral("printedText"))->repaint();
        const Screenshot shot(*window);
        QVERIFY(shot.find(red, 0, 20).right >= window->width() - 20);
        QCOMPARE(shot.find(red, 25, 300).count, 0);
    }

    void aSecondPressPrintsBelowTheFirstAndKeepsIt()
    {
        std::vector<float> values = randomValuesFor(mixedElements);
        const std::vector<float> second = randomValuesFor(std::vector<int>(15, 1));
        values.insert(values.end(), second.begin(), second.end());
        const auto window = makeWindow(values);

        clickButton(*window, *command1(*window));
        const int line = lineHeight(*window, 6);
        const QImage firstBlock = Screenshot(*window).region({0, 0, window->width(), 6 * line});
        clickButton(*window, *command1(*window));

        const Screenshot shot(*window);
        QCOMPARE(window->printSurface().printPosition().y, 12 * line);
        QCOMPARE(shot.region({0, 0, window->width(), 6 * line}), firstBlock);
        const ColorSpan secondRed = shot.find(red, 6 * line, 7 * line);
        QVERIFY(secondRed.count > 20);
        QVERIFY(secondRed.left < 12);
        QVERIFY(shot.find(magenta, 7 * line, 8 * line).count > 20);
    }

    void printedTextSurvivesHideShowAndResize()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        clickButton(*window, *command1(*window));
        // The printed block alone: the button's focus ring may rightly change on the way.
        const QRect printed(0, 0, window->width(),
                            static_cast<int>(window->printSurface().printPosition().y));
        const QImage before = Screenshot(*window).region(printed);

        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(Screenshot(*window).region(printed), before);

        DrawingCounter drawings(*window);
        window->resize(300, 100);
        window->resize(800, 600);
        const QRect resized(0, 0, 800, 600);
        WAIT_VERIFY(window->size() == resized.size() &&
                    covers(drawings.all | command1(*window)->geometry(), resized));
        QCOMPARE(Screenshot(*window).region(printed), before);
    }

    // A press after a resize and before the window system's expose of the new size (an X
    // server's comes after its resize, and a press may come between) shows all of the window:
    // the pixels drawn at the old size are gone with the old backing store, and all of the new
    // ones are drawn by the time the press's text is.
    void aPressBeforeTheExposeOfANewSizeDrawsTheWholeWindow()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        const QRgb background = window::toQColor(window::defaults::backgroundColor).rgb();
        ExposeHold hold(*screenWindow(*window));
        DrawingCounter drawings(*window);
        window->resize(600, 400);
        WAIT_VERIFY(window->size() == QSize(600, 400) && hold.held > 0);
        clickButton(*window, *command1(*window));
        // The button lies over the print area and is painted by itself.
        QVERIFY(covers(drawings.all | command1(*window)->geometry(), QRect(0, 0, 600, 400)));
        const Screenshot shot(*window);
        QCOMPARE(shot.size(), QSize(600, 400) * window->devicePixelRatio());
        QVERIFY(shot.find(red, 0, lineHeight(*window, 6)).count > 50);
        QCOMPARE(shot.pixel(10, 250), background);
        QCOMPARE(shot.pixel(590, 390), background);
        QCOMPARE(buttonShot(*window, *command1(*window)).pixel(8, 16), paleYellow);
    }

    // The paper the printed colours are chosen to be readable on (see ContrastTest).
    void theClientAreaIsPaintedInTheBackgroundColour()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        const QRgb background = window::toQColor(window::defaults::backgroundColor).rgb();
        QCOMPARE(Screenshot(*window).pixel(10, 250), background);
        clickButton(*window, *command1(*window));
        const Screenshot shot(*window);
        QCOMPARE(shot.pixel(10, 250), background);
        QCOMPARE(shot.pixel(540, 5), background);
    }

    void aRunTimeErrorIsReportedOverThePrintedTextThenEndsTheProgram()
    {
        std::vector<float> values = randomValuesFor({1, 2, 3});
        values.push_back(5000.0F);
        const auto window = makeWindow(values);
        QSignalSpy endRequested(window.get(), &window::FormWindow::endRequested);

        clickButton(*window, *command1(*window));

        window::ErrorReport* report = window->errorReport();
        QVERIFY(report);
        QCOMPARE(report->objectName(), QStringLiteral("runtimeErrorReport"));
        QVERIFY(report->isVisible());
        QVERIFY(report->isWindow());
        QCOMPARE(report->windowHandle()->transientParent(), screenWindow(*window));
        QCOMPARE(report->message(), QStringLiteral("Ошибка выполнения 2: Переполнение"));
        QCOMPARE(report->consequence(), QStringLiteral("Программа будет закрыта."));
        // No desktop theme gives it a font: its text must still be as large as a desktop's.
        QVERIFY(report->font().pointSizeF() >= 10);
        QCOMPARE(endRequested.count(), 0);
        QVERIFY(Screenshot(*window).find(red, 0, 20).count > 10);

        report->closeButton()->click();
        QCOMPARE(endRequested.count(), 1);
        QCOMPARE(endRequested.at(0).at(0).toInt(), form::exitStatus::runtimeError);
        QVERIFY(!window->errorReport());
    }

    // A report still open goes with its window, rather than staying on screen with nothing
    // behind it (and keeping the program from ending).
    void aReportStillOpenGoesWithItsWindow()
    {
        std::vector<float> values = randomValuesFor({1, 2, 3});
        values.push_back(5000.0F);
        auto window = makeWindow(values);
        clickButton(*window, *command1(*window));
        const QPointer<window::ErrorReport> report = window->errorReport();
        QVERIFY(report && report->isVisible());
        window.reset();
        QVERIFY(report.isNull());
    }

    // Shown and idle, the window takes its icon and gets ready what the procedure says it
    // prints, and runs nothing.
    void theWindowSettlesInOnceShownAndIdle()
    {
        int handlerRuns = 0;
        const form::Font bold{true, 14};
        const form::ClickHandlers handlers = {
            {"RunArrayExercise",
             {[&handlerRuns](exercise::PrintSurface&) { ++handlerRuns; },
              form::PrintPreview{bold, {std::int16_t{20}, std::u16string_view(u"Сумма =")}}}}};
        window::FormWindow window(form::parseFormDescription(form::storedDescription()), handlers);
        QCoreApplication::processEvents();
        QVERIFY(!window.printArea().isPrepared(bold, u" 20"));
        QVERIFY(window.windowIcon().isNull());

        window.show();
        WAIT_VERIFY(window.printArea().isPrepared(bold, u" 20"));
        QVERIFY(window.printArea().isPrepared(bold, u"Сумма ="));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(handlerRuns, 0);
    }

    // After a drawing it did not ask for, the window draws one corner pixel once it is idle (so
    // that the wait on the X server falls there, not on the next press), and then rests.
    void aDrawingForAResizeIsFollowedByOnePixelOnceIdleAndNoMore()
    {
        const auto window = makeWindow({});
        runWaitingEvents();
        DrawingCounter drawings(*window);
        window->resize(600, 400);
        WAIT_COMPARE(drawings.last, QRegion(599, 399, 1, 1));
        QVERIFY(drawings.count >= 2);
        const int settled = drawings.count;
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(drawings.count, settled);
    }

    void closingTheWindowEndsTheProgramWithStatusZero_data()
    {
        QTest::addColumn<bool>("withControlQ");
        QTest::newRow("closed") << false;
        QTest::newRow("controlQ") << true;
    }

    void closingTheWindowEndsTheProgramWithStatusZero()
    {
        QFETCH(bool, withControlQ);
        int handlerRuns = 0;
        const form::ClickHandlers handlers = {
            {"RunArrayExercise", [&handlerRuns](exercise::PrintSurface&) { ++handlerRuns; }}};
        bool closedAsAsked = false;
        QTimer::singleShot(0, [withControlQ, &closedAsAsked] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (qobject_cast<window::FormWindow*>(window) == nullptr) {
                    continue;
                }
                if (withControlQ) {
                    (void)QTest::qWaitForWindowActive(window);
                    QTest::keyClick(screenWindow(*window), Qt::Key_Q, Qt::ControlModifier);
                } else {
                    window->close();
                }
                closedAsAsked = !window->isVisible();
                // So that the program ends, and the test fails rather than waits, if it stayed.
                window->close();
            }
        });
        const int status = window::runProgramIn(*qApp, form::storedDescription(), handlers);
        QVERIFY(closedAsAsked);
        QCOMPARE(status, form::exitStatus::closed);
        QCOMPARE(handlerRuns, 0);
    }

    // Ctrl+Q, the quit key of Linux desktops, even on a platform that binds quitting to none.
    void onlyTheQuitKeyClosesTheWindow_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("controlQ") << int(Qt::ControlModifier) << true;
        QTest::newRow("qAlone") << int(Qt::NoModifier) << false;
        QTest::newRow("altQ") << int(Qt::AltModifier) << false;
    }

    void onlyTheQuitKeyClosesTheWindow()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        const auto window = makeWindow({});
        QCOMPARE(QGuiApplication::focusWindow(), screenWindow(*window));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Q,
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QCOMPARE(window->isVisible(), !closes);
    }

    // Through the program's own start-up: once the report is closed, the event loop ends and the
    // program's status is the run-time error's.
    void aRunTimeErrorEndsTheProgramWithStatusTwo()
    {
        const form::ClickHandlers handlers = {{"RunArrayExercise", [](exercise::PrintSurface&) {
                                                   throw runtime::RuntimeError(
                                                       runtime::ErrorKind::Overflow);
                                               }}};
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<window::FormWindow*>(top)) {
                    command1(*form)->click();
                    window::ErrorReport* report = form->errorReport();
                    QVERIFY(report);
                    report->closeButton()->click();
                }
            }
        });
        // Should the report not end the program, this does, with a status no path gives.
        QTimer::singleShot(10'000, qGuiApp, [] { QCoreApplication::exit(-1); });
        const int status = window::runProgramIn(*qApp, form::storedDescription(), handlers);
        QCOMPARE(status, form::exitStatus::runtimeError);
    }

    void aDamagedDescriptionStopsStartUpWithAMessage()
    {
        QString shown;
        bool overAnotherWindow = true;
        QTimer::singleShot(0, [&shown, &overAnotherWindow] {
            if (auto* box = qobject_cast<window::ErrorReport*>(QApplication::activeModalWidget())) {
                shown = box->message();
                overAnotherWindow = box->parentWidget() != nullptr;
                box->closeButton()->click();
            }
        });
        const int status = window::runProgramIn(*qApp, "[Form1]\nkind = window\n", {});
        QCOMPARE(status, form::exitStatus::startUpFailed);
        QVERIFY2(shown.contains(QStringLiteral("нет атрибута «caption»")), qPrintable(shown));
        QVERIFY(!overAnotherWindow);
    }
};

QTEST_MAIN(FormWindowTest)
#include "FormWindowTest.moc"
