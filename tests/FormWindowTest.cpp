#include "FormWindow.h"
#include "EventWaits.h"
#include "ExerciseWindow.h"
#include "QtConversions.h"
#include "RecordingSurface.h"
#include "StartUp.h"
#include "WindowDefaults.h"
#include "exercise/ArrayExercise.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"
#include "form/PrintedText.h"
#include "form/StoredDescription.h"
#include "runtime/RuntimeError.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <vector>

using testing_support::command1;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb magenta = qRgb(255, 0, 255);
const QRgb black = qRgb(0, 0, 0);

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

// The window as the user sees it: the widget's own pixels at its device pixel ratio.
class Screenshot {
public:
    explicit Screenshot(QWidget& widget)
        : m_image(widget.grab().toImage().convertToFormat(QImage::Format_RGB32))
        , m_ratio(widget.devicePixelRatioF())
    {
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
        return m_image.copy(QRect(logical.topLeft() * m_ratio, logical.size() * m_ratio));
    }

    [[nodiscard]] QSize size() const { return m_image.size(); }

private:
    QImage m_image;
    qreal m_ratio = 1;
};

// The Qt style for one test, then the one before it again. An empty name keeps the default.
class StyleInUse {
public:
    explicit StyleInUse(const QString& name)
        : m_before(QApplication::style()->name())
    {
        if (!name.isEmpty()) {
            QApplication::setStyle(name);
        }
    }
    ~StyleInUse() { QApplication::setStyle(m_before); }
    StyleInUse(const StyleInUse&) = delete;
    StyleInUse& operator=(const StyleInUse&) = delete;

private:
    QString m_before;
};

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

    int count = 0;
    QRect lastArea;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            lastArea = static_cast<QPaintEvent*>(event)->rect();
        }
        return QObject::eventFilter(watched, event);
    }
};

enum class Gesture { DraggedOff, DraggedOffAndBack, SpaceCancelled, SpaceFocusLost };

const QRgb focusBorder = qRgb(0x1A, 0x4C, 0xA0);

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
        QCOMPARE(window.testAttribute(Qt::WA_Moved), placedByTheProgram);
        if (placedByTheProgram) {
            QCOMPARE(window.geometry().topLeft(),
                     QPoint(form::twipsToPixels(description.window.clientLeft),
                            form::twipsToPixels(description.window.clientTop)));
        }
    }

    void geometryFollowsTheDescriptionAtTheDevicePixelRatio()
    {
        const auto window = makeWindow({});
        const qreal expectedRatio =
            qEnvironmentVariableIsSet("EXPECTED_DEVICE_PIXEL_RATIO")
                ? qEnvironmentVariable("EXPECTED_DEVICE_PIXEL_RATIO").toDouble()
                : 1.0;
        QCOMPARE(window->devicePixelRatioF(), expectedRatio);
        const form::WindowDescription& described =
            form::parseFormDescription(form::storedDescription()).window;
        const QSize clientSize(form::twipsToPixels(described.clientWidth),
                               form::twipsToPixels(described.clientHeight));
        QCOMPARE(window->size(), clientSize);
        QCOMPARE(window->windowTitle(), QStringLiteral("Работа с элементами массива"));
        QPushButton* button = command1(*window);
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(416, 304, 121, 33));
        QCOMPARE(button->text(), QStringLiteral("МАССИВ"));
        QCOMPARE(button->accessibleName(), QStringLiteral("МАССИВ"));
        QCOMPARE(Screenshot(*window).size(), clientSize * expectedRatio);
    }

    // The graphical face is the same under every Qt style, before and after the keyboard moves
    // the focus (the one button keeps it: it is the only stop in the chain).
    void buttonFace_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("tabbed");
        QTest::newRow("default style") << QString() << false;
        QTest::newRow("fusion") << QStringLiteral("fusion") << false;
        QTest::newRow("fusion after Tab") << QStringLiteral("fusion") << true;
        QTest::newRow("windows") << QStringLiteral("windows") << false;
        QTest::newRow("windows after Tab") << QStringLiteral("windows") << true;
    }

    void buttonFaceIsPaleYellowAndHasTheFocus_data() { buttonFace_data(); }

    void buttonFaceIsPaleYellowAndHasTheFocus()
    {
        QFETCH(QString, style);
        QFETCH(bool, tabbed);
        const StyleInUse inUse(style);
        const auto window = makeWindow({});
        QPushButton* button = command1(*window);
        if (tabbed) {
            QTest::keyClick(window.get(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), button);
        const Screenshot shot(*button);
        // Left of the caption and inside the border.
        QCOMPARE(shot.pixel(8, 16), qRgb(255, 255, 192));
        QCOMPARE(shot.pixel(112, 10), qRgb(255, 255, 192));
        QCOMPARE(shot.pixel(0, 16), focusBorder);
        QCOMPARE(shot.pixel(1, 16), focusBorder);
    }

    void buttonShowsPressAndFocus_data() { buttonFace_data(); }

    // The face darkens while pressed and its border sinks: lit from the lower right; the border
    // takes the focus colour while focused.
    void buttonShowsPressAndFocus()
    {
        QFETCH(QString, style);
        QFETCH(bool, tabbed);
        const StyleInUse inUse(style);
        const auto window = makeWindow(randomValuesFor(mixedElements));
        QPushButton* button = command1(*window);
        if (tabbed) {
            QTest::keyClick(window.get(), Qt::Key_Tab);
        }

        QTest::mousePress(button, Qt::LeftButton);
        const Screenshot pressed(*button);
        QTest::mouseRelease(button, Qt::LeftButton);
        const QRgb pressedFace = pressed.pixel(8, 16);
        QVERIFY(qRed(pressedFace) < 255 && qBlue(pressedFace) < 192);
        QCOMPARE(pressed.pixel(8, 16), pressed.pixel(112, 10));
        QCOMPARE(pressed.pixel(0, 16), focusBorder);
        QVERIFY(pressed.pixel(120, 16) != focusBorder);
        QVERIFY(qBlue(pressed.pixel(120, 16)) > qBlue(focusBorder));
        // The sunk sides meet in a mitre: the corner blends the two.
        QVERIFY(pressed.topRightCorner() != focusBorder);
        QVERIFY(pressed.topRightCorner() != pressed.pixel(120, 16));
        QCOMPARE(Screenshot(*button).pixel(8, 16), qRgb(255, 255, 192));

        button->clearFocus();
        const Screenshot unfocused(*button);
        QVERIFY(unfocused.pixel(0, 16) != focusBorder);
        QCOMPARE(unfocused.pixel(1, 16), qRgb(255, 255, 192));
    }

    // The face is drawn once the event loop turns: a click whose press and release come
    // together never repaints it, and a press held over a turn of the loop shows.
    void buttonFaceIsPaintedOnlyWhenItChanges()
    {
        const std::vector<float> onePress = randomValuesFor(mixedElements);
        std::vector<float> values = onePress;
        values.insert(values.end(), onePress.begin(), onePress.end());
        const auto window = makeWindow(values);
        QPushButton* button = command1(*window);
        QApplication::processEvents();
        PaintCounter paints(*button);
        PaintCounter windowPaints(*window);

        QTest::mouseClick(button, Qt::LeftButton);
        // The printed text is drawn in the same paint as a changed face would be.
        WAIT_VERIFY(windowPaints.count > 0);
        QCOMPARE(m_random->reseeds, 1);
        QCOMPARE(paints.count, 0);

        QTest::mousePress(button, Qt::LeftButton);
        WAIT_COMPARE(paints.count, 1);
        QVERIFY(button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton);
        WAIT_COMPARE(paints.count, 2);
        QVERIFY(!button->isDown());
        QCOMPARE(m_random->reseeds, 2);
    }

    // Text printed where the button stands is hidden by it and repaints it not.
    void textPrintedUnderTheButtonLeavesItUnpainted()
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
        QApplication::processEvents();
        QPushButton* button = command1(window);
        PaintCounter paints(*button);
        PaintCounter windowPaints(window);

        button->click();
        WAIT_VERIFY(windowPaints.count > 0);
        QCOMPARE(paints.count, 0);
        QCOMPARE(Screenshot(*button).pixel(8, 16), qRgb(255, 255, 192));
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
        QPushButton* button = command1(*window);
        QSignalSpy released(button, &QPushButton::released);
        const QPoint inside = button->rect().center();
        const QPoint outside = button->mapFrom(window.get(), QPoint(10, 10));
        switch (static_cast<Gesture>(gesture)) {
        case Gesture::DraggedOff:
            QTest::mousePress(button, Qt::LeftButton, {}, inside);
            QTest::mouseMove(button, outside);
            QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
            break;
        case Gesture::DraggedOffAndBack:
            QTest::mousePress(button, Qt::LeftButton, {}, inside);
            QTest::mouseMove(button, outside);
            QTest::mouseMove(button, inside);
            QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
            break;
        case Gesture::SpaceCancelled:
            QTest::keyPress(button, Qt::Key_Space);
            QTest::keyClick(button, Qt::Key_Escape);
            QTest::keyRelease(button, Qt::Key_Space);
            break;
        case Gesture::SpaceFocusLost:
            QTest::keyPress(button, Qt::Key_Space);
            button->clearFocus();
            QTest::keyRelease(button, Qt::Key_Space);
            break;
        }
        QApplication::processEvents();
        QCOMPARE(m_random->reseeds, runs);
        QVERIFY(!button->isDown());
        QVERIFY(released.count() >= 1);
        QCOMPARE(Screenshot(*button).pixel(8, 16), qRgb(255, 255, 192));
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
            QTest::mouseClick(command1(*window), Qt::LeftButton);
        } else {
            // To whatever has the keyboard focus, as a user's key press goes.
            QTest::keyClick(static_cast<QWidget*>(nullptr), static_cast<Qt::Key>(key));
        }
        QCOMPARE(m_random->reseeds, 1);
        QCOMPARE(window->printSurface().printPosition().x, 0.0);
        QVERIFY(window->printSurface().printPosition().y > 0);
    }

    void aPressShowsSixLinesInTheirColours()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        QTest::mouseClick(command1(*window), Qt::LeftButton);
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
        window->repaint();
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

        QTest::mouseClick(command1(*window), Qt::LeftButton);
        const int line = lineHeight(*window, 6);
        const QImage firstBlock = Screenshot(*window).region({0, 0, window->width(), 6 * line});
        QTest::mouseClick(command1(*window), Qt::LeftButton);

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
        QTest::mouseClick(command1(*window), Qt::LeftButton);
        // The printed block alone: the button's focus ring may rightly change on the way.
        const QRect printed(0, 0, window->width(),
                            static_cast<int>(window->printSurface().printPosition().y));
        const QImage before = Screenshot(*window).region(printed);

        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(Screenshot(*window).region(printed), before);

        window->resize(300, 100);
        window->resize(800, 600);
        QCOMPARE(Screenshot(*window).region(printed), before);
    }

    // The paper the printed colours are chosen to be readable on (see ContrastTest).
    void theClientAreaIsPaintedInTheBackgroundColour()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        const QRgb background = window::toQColor(window::defaults::backgroundColor).rgb();
        QCOMPARE(Screenshot(*window).pixel(10, 250), background);
        QTest::mouseClick(command1(*window), Qt::LeftButton);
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

        QTest::mouseClick(command1(*window), Qt::LeftButton);

        auto* report = window->findChild<QMessageBox*>(QStringLiteral("runtimeErrorReport"));
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QCOMPARE(report->text(), QStringLiteral("Ошибка выполнения 2: Переполнение"));
        // No desktop theme gives it a font: its text must still be as large as a desktop's.
        QVERIFY(report->font().pointSizeF() >= 10);
        QCOMPARE(endRequested.count(), 0);
        QVERIFY(Screenshot(*window).find(red, 0, 20).count > 10);

        report->button(QMessageBox::Ok)->click();
        QCOMPARE(endRequested.count(), 1);
        QCOMPARE(endRequested.at(0).at(0).toInt(), form::exitStatus::runtimeError);
    }

    void closingTheWindowEndsTheProgramWithStatusZero_data()
    {
        QTest::addColumn<bool>("withControlQ");
        QTest::newRow("closed") << false;
        QTest::newRow("controlQ") << true;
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
        QApplication::processEvents();
        QVERIFY(!window.printArea().isPrepared(bold, u" 20"));
        QVERIFY(window.windowIcon().isNull());

        window.show();
        WAIT_VERIFY(window.printArea().isPrepared(bold, u" 20"));
        QVERIFY(window.printArea().isPrepared(bold, u"Сумма ="));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(handlerRuns, 0);
    }

    // After a paint it did not ask for, the window repaints one corner pixel once it is idle
    // (so that the wait on the X server falls there, not on the next press), and then rests.
    void aPaintForAResizeIsFollowedByOnePixelOnceIdleAndNoMore()
    {
        const auto window = makeWindow({});
        PaintCounter paints(*window);
        window->resize(600, 400);
        WAIT_COMPARE(paints.lastArea, QRect(599, 399, 1, 1));
        const int settled = paints.count;
        for (int turn = 0; turn < 5; ++turn) {
            QApplication::processEvents();
        }
        QCOMPARE(paints.count, settled);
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
                if (withControlQ) {
                    (void)QTest::qWaitForWindowActive(window);
                    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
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
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Q,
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
                    auto* report =
                        form->findChild<QMessageBox*>(QStringLiteral("runtimeErrorReport"));
                    QVERIFY(report);
                    report->button(QMessageBox::Ok)->click();
                }
            }
        });
        // Should the report not end the program, this does, with a status no path gives.
        QTimer::singleShot(10'000, qApp, [] { QApplication::exit(-1); });
        const int status = window::runProgramIn(*qApp, form::storedDescription(), handlers);
        QCOMPARE(status, form::exitStatus::runtimeError);
    }

    void aDamagedDescriptionStopsStartUpWithAMessage()
    {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = static_cast<QMessageBox*>(box)->text();
                box->close();
            }
        });
        const int status = window::runProgramIn(*qApp, "[Form1]\nkind = window\n", {});
        QCOMPARE(status, form::exitStatus::startUpFailed);
        QVERIFY2(shown.contains(QStringLiteral("нет атрибута «caption»")), qPrintable(shown));
    }
};

QTEST_MAIN(FormWindowTest)
#include "FormWindowTest.moc"
