#include "EventWaits.h"
#include "ExerciseWindow.h"
#include "RecordingSurface.h"
#include "exercise/ArrayExercise.h"
#include "form/FormDescription.h"
#include "form/PrintedText.h"
#include "form/StoredDescription.h"
#include <window/widgets/FormWindow.h>

#include <window/widgets/ErrorReport.h>
#include <window/widgets/FormButton.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using testing_support::clickButton;
using testing_support::command1;
using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;
using testing_support::screenWindow;

namespace {

// The first element is even and the last odd, so line 2 starts blue and ends magenta.
const std::vector<int> mixedElements = {12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, 13, 2, 4, 15};

// The six lines one press reads as: its elements twice, then the four results.
QString pressBlock(const QString& elements, const QString& sumAll, const QString& sumEven,
                   const QString& productAll, const QString& productOdd)
{
    const QString line = elements + QLatin1Char('\n');
    return line + line + QStringLiteral("Сумма всех элементов = ") + sumAll +
           QStringLiteral("\nСумма четных элементов = ") + sumEven +
           QStringLiteral("\nПроизведение всех элементов = ") + productAll +
           QStringLiteral("\nПроизведение нечетных элементов = ") + productOdd + QLatin1Char('\n');
}

const QString mixedElementsBlock =
    pressBlock(QStringLiteral(" 12 3 14 5 16 7 18 9 10 11 20 13 2 4 15"), QStringLiteral("159"),
               QStringLiteral("96"), QStringLiteral("1.569209E+14"), QStringLiteral("2027025"));

const QString red = QStringLiteral("color:rgb(255,0,0);");
const QString blue = QStringLiteral("color:rgb(0,0,255);");
const QString magenta = QStringLiteral("color:rgb(255,0,255);");
const QString black = QStringLiteral("color:rgb(0,0,0);");

// Text inserted into the printed text, as a platform's bridge would be told. Other objects
// (the labels of an error report, say) announce their own.
struct Insertion {
    int position = 0;
    QString text;
};
std::vector<Insertion> insertions;

// The words each press's announcement carried when it went out: the notification's label as it
// was shown, and, where Qt has them, any announcement's message.
QStringList announcements;

// The press announcement's events in the order they went out: its label renamed, then the
// notification shown, on each press, so that a screen reader keeping the label's last name
// (Orca 48 does) reads the new one.
std::vector<QAccessible::Event> announcementEvents;

// The objects focus events went to, as a screen reader follows the focus.
std::vector<const QObject*> focused;

// Every event that went out, by the object it is about.
std::vector<std::pair<const QObject*, QAccessible::Event>> heard;

// The role each window had as its activation went out: Qt's AT-SPI bridge passes it on only
// for the role Window.
std::vector<std::pair<const QObject*, QAccessible::Role>> activatedAs;

bool isPressAnnouncement(const QAccessibleInterface* candidate)
{
    return candidate != nullptr && candidate->object() != nullptr &&
           candidate->object()->objectName() == QLatin1String("pressAnnouncement");
}

void recordEvents(QAccessibleEvent* event)
{
    QAccessibleInterface* source = event->accessibleInterface();
    if (isPressAnnouncement(source) ||
        (source != nullptr && isPressAnnouncement(source->parent()))) {
        announcementEvents.push_back(event->type());
    }
    const QObject* object = event->object();
    if (object == nullptr) {
        return;
    }
    heard.emplace_back(object, event->type());
    // A plain window has no interface (Qt tells of its activation all the same).
    if (event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().active &&
        event->accessibleInterface() != nullptr) {
        activatedAs.emplace_back(object, event->accessibleInterface()->role());
    }
    if (event->type() == QAccessible::Focus) {
        focused.push_back(object);
    }
    if (event->type() == QAccessible::TextInserted &&
        object->objectName() == QLatin1String("printedText")) {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        insertions.push_back({inserted->changePosition(), inserted->textInserted()});
    }
    if (object->objectName() != QLatin1String("pressAnnouncement")) {
        return;
    }
    if (event->type() == QAccessible::ObjectShow) {
        // A screen reader reads the words from the notification's label as it is shown.
        QAccessibleInterface* label = event->accessibleInterface()->child(0);
        announcements.append(label != nullptr ? label->text(QAccessible::Name) : QString());
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // An announcement besides would have each press said twice.
    if (event->type() == QAccessible::Announcement) {
        announcements.append(static_cast<QAccessibleAnnouncementEvent*>(event)->message());
    }
#endif
}

// What a listener hears for the press of mixedElements.
const QString mixedElementsWords = QStringLiteral(
    "Элементы массива: 12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, 13, 2, 4, 15. "
    "Чётные элементы: 12, 14, 16, 18, 10, 20, 2, 4. Нечётные элементы: 3, 5, 7, 9, 11, 13, 15. "
    "Сумма всех элементов = 159. Сумма четных элементов = 96. "
    "Произведение всех элементов = 1.569209E+14. Произведение нечетных элементов = 2027025.");

// Every object under `root`, depth first, in the order a screen reader's review meets them.
std::vector<QAccessibleInterface*> descendantsOf(QAccessibleInterface* root)
{
    std::vector<QAccessibleInterface*> found;
    for (int index = 0; index < root->childCount(); ++index) {
        if (QAccessibleInterface* child = root->child(index)) {
            found.push_back(child);
            const std::vector<QAccessibleInterface*> below = descendantsOf(child);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

} // namespace

// The window as screen readers take it, through the accessible interfaces a platform bridge
// (AT-SPI, say) reads and the events it passes on.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<window::FormWindow> makeWindow(const std::vector<float>& values)
    {
        m_random = std::make_unique<FixedRandomSource>(values);
        return testing_support::showExerciseWindow(*m_random);
    }

    static QObject* printedText(QWidget& window)
    {
        return window.findChild<QObject*>(QStringLiteral("printedText"));
    }

    static QAccessibleTextInterface* textOf(QWidget& window)
    {
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(printedText(window));
        return text != nullptr ? text->textInterface() : nullptr;
    }

    std::unique_ptr<FixedRandomSource> m_random;

private slots:
    void initTestCase()
    {
        // Accessibility is live only where a screen reader runs (see with-screen-reader.sh), and
        // it comes up once the platform has found the accessibility bus. From then on the
        // events come here rather than to the bus.
        WAIT_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no screen reader is running", 10'000);
        QAccessible::installUpdateHandler(recordEvents);
    }

    void init()
    {
        insertions.clear();
        announcements.clear();
        announcementEvents.clear();
        focused.clear();
        heard.clear();
        activatedAs.clear();
    }

    // Where a key press goes: the focus window, as a user's does.
    static void pressKey(Qt::Key key) { QTest::keyClick(QGuiApplication::focusWindow(), key); }

    void theWindowIsAFrameHoldingThePrintedTextThenTheButton()
    {
        const auto window = makeWindow({});
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Работа с элементами массива"));
        QCOMPARE(frame->childCount(), 3);

        QAccessibleInterface* text = frame->child(0);
        QAccessibleInterface* button = frame->child(1);
        QAccessibleInterface* announcement = frame->child(2);
        QVERIFY(text && button && announcement);
        QVERIFY(!frame->child(3) && !frame->child(-1));
        QCOMPARE(text->object(), printedText(*window));
        QCOMPARE(text->role(), QAccessible::EditableText);
        QVERIFY(text->state().readOnly && text->state().multiLine && !text->state().focusable);
        QVERIFY(text->textInterface() && !text->editableTextInterface());
        QCOMPARE(text->parent(), frame);
        QCOMPARE(text->rect(), QRect(window->mapToGlobal(QPoint(0, 0)), QSize(553, 350)));
        QCOMPARE(button->object(), command1(*window));
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("МАССИВ"));
        QCOMPARE(button->parent(), frame);
        QCOMPARE(button->window(), screenWindow(*window));
        QVERIFY(button->state().focusable && button->state().focused);
        QCOMPARE(frame->focusChild(), button);
        QCOMPARE(button->rect(), QRect(window->mapToGlobal(command1(*window)->geometry().topLeft()),
                                       command1(*window)->geometry().size()));
        QVERIFY(frame->state().active);
        // What Qt's bridge asks for from the application down: the window, as its one window.
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QCOMPARE(frame->parent(), application);
        QCOMPARE(screenWindow(*window)->accessibleRoot(), frame);
        QCOMPARE(frame->indexOfChild(text), 0);
        QCOMPARE(frame->indexOfChild(button), 1);
        QCOMPARE(frame->indexOfChild(announcement), 2);

        // The press announcement: a notification, drawn nowhere, with nothing to say yet, and
        // no name of its own, so that what it says is its label's alone.
        QCOMPARE(announcement->role(), QAccessible::Notification);
        QCOMPARE(announcement->parent(), frame);
        QCOMPARE(announcement->text(QAccessible::Name), QString());
        QVERIFY(announcement->state().invisible && !announcement->state().focusable);
        QCOMPARE(announcement->childCount(), 1);
        QVERIFY(!announcement->textInterface());
        QAccessibleInterface* label = announcement->child(0);
        QVERIFY(label && !announcement->child(1) && !announcement->child(-1));
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->parent(), announcement);
        QCOMPARE(announcement->indexOfChild(label), 0);
        QCOMPARE(label->text(QAccessible::Name), QString());
        // Orca reads a notification's labels only while they are showing.
        QVERIFY(!label->state().invisible && !label->state().focusable);
        QCOMPARE(label->rect(), QRect());
        QCOMPARE(label->childCount(), 0);

        // The button lies over the text; the rest of the client area is the text.
        const QPoint onTheButton = button->rect().center();
        QCOMPARE(frame->childAt(onTheButton.x(), onTheButton.y()), button);
        const QPoint topLeft = window->mapToGlobal(QPoint(10, 10));
        QCOMPARE(frame->childAt(topLeft.x(), topLeft.y()), text);
    }

    void aPressIsAnnouncedAndReadLineByLineAsPrinted()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        QAccessibleTextInterface* text = textOf(*window);
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 0);

        pressKey(Qt::Key_Space);
        QCOMPARE(text->text(0, text->characterCount()), mixedElementsBlock);
        QCOMPARE(insertions.size(), 1U);
        QCOMPARE(insertions[0].position, 0);
        QCOMPARE(insertions[0].text, mixedElementsBlock);
        QVERIFY(command1(*window)->hasFocus());

        const QStringList lines = mixedElementsBlock.split(u'\n');
        int lineStart = 0;
        for (int line = 0; line < 6; ++line) {
            int start = -1;
            int end = -1;
            const int inTheMiddle = lineStart + static_cast<int>(lines[line].size()) / 2;
            QCOMPARE(text->textAtOffset(inTheMiddle, QAccessible::LineBoundary, &start, &end),
                     lines[line] + u'\n');
            QCOMPARE(start, lineStart);
            lineStart = end;
        }
    }

    void eachNumberCarriesItsColourAsAnAttribute_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("color");
        // Line 1, red all through, takes offsets 0 to 38 and its line end 39. Line 2, blue where
        // even and magenta where odd, starts at 40, and line 3 at 80.
        QTest::newRow("firstElementOfLine1") << 0 << QStringLiteral(" 12") << red;
        QTest::newRow("oddElementOfLine1") << 3 << QStringLiteral(" 3") << red;
        QTest::newRow("evenElementOfLine2") << 40 << QStringLiteral(" 12") << blue;
        QTest::newRow("oddElementOfLine2") << 43 << QStringLiteral(" 3") << magenta;
        QTest::newRow("lastElementOfLine2") << 76 << QStringLiteral(" 15") << magenta;
        QTest::newRow("label") << 80 << QStringLiteral("Сумма всех элементов =") << black;
        QTest::newRow("result") << 102 << QStringLiteral(" 159") << black;
    }

    void eachNumberCarriesItsColourAsAnAttribute()
    {
        QFETCH(int, offset);
        QFETCH(QString, number);
        QFETCH(QString, color);
        const auto window = makeWindow(randomValuesFor(mixedElements));
        clickButton(*window, *command1(*window));
        QAccessibleTextInterface* text = textOf(*window);

        int start = -1;
        int end = -1;
        const QString attributes = text->attributes(offset + 1, &start, &end);
        QCOMPARE(start, offset);
        QCOMPARE(text->text(start, end), number);
        QVERIFY2(attributes.contains(color), qPrintable(attributes));
        QVERIFY2(attributes.contains(QStringLiteral("font-weight:700;")) &&
                     attributes.contains(QStringLiteral("font-size:14pt;")) &&
                     attributes.contains(QStringLiteral("background-color:rgb(255,255,255);")),
                 qPrintable(attributes));
        // Each attribute is a name and a value: Qt's AT-SPI bridge splits them at ':' and ';'.
        for (const QString& attribute : attributes.split(u';', Qt::SkipEmptyParts)) {
            QCOMPARE(attribute.split(u':', Qt::SkipEmptyParts).size(), 2);
        }
    }

    void eachCharacterIsWhereItIsDrawn()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        clickButton(*window, *command1(*window));
        QAccessibleTextInterface* text = textOf(*window);

        const QRect first = text->characterRect(0);
        QCOMPARE(first.topLeft(), window->mapToGlobal(QPoint(0, 0)));
        QRect previous = first;
        // Along line 1: side by side, on one line.
        for (int offset = 1; offset < 39; ++offset) {
            const QRect character = text->characterRect(offset);
            QVERIFY(character.width() > 0);
            QCOMPARE(character.top(), first.top());
            QVERIFY(character.left() >= previous.left() + previous.width() - 1);
            QCOMPARE(text->offsetAtPoint(character.center()), offset);
            previous = character;
        }
        QVERIFY(text->characterRect(39).isNull()); // the line end
        QVERIFY(text->characterRect(40).top() > first.bottom());
        QCOMPARE(text->offsetAtPoint(window->mapToGlobal(QPoint(500, 200))), -1);
    }

    void eachPressIsAnnouncedWhereItsTextBegins()
    {
        std::vector<float> values = randomValuesFor(mixedElements);
        const std::vector<float> ones = randomValuesFor(std::vector<int>(15, 1));
        values.insert(values.end(), ones.begin(), ones.end());
        const auto window = makeWindow(values);
        clickButton(*window, *command1(*window));
        clickButton(*window, *command1(*window));

        const QString onesBlock =
            pressBlock(QStringLiteral(" 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"), QStringLiteral("15"),
                       QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(insertions.size(), 2U);
        QCOMPARE(insertions[1].position, mixedElementsBlock.size());
        QCOMPARE(insertions[1].text, onesBlock);
        QAccessibleTextInterface* text = textOf(*window);
        QCOMPARE(text->text(0, text->characterCount()), mixedElementsBlock + onesBlock);
    }

    // Each press is said once, in words, by the notification, and the focus stays on the
    // button; the notification then holds the last press's words.
    void eachPressIsAnnouncedOnceInWords_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("space") << true;
        QTest::newRow("click") << false;
    }

    void eachPressIsAnnouncedOnceInWords()
    {
        QFETCH(bool, byKey);
        std::vector<float> values = randomValuesFor(mixedElements);
        const std::vector<float> ones = randomValuesFor(std::vector<int>(15, 1));
        values.insert(values.end(), ones.begin(), ones.end());
        const auto window = makeWindow(values);
        for (int press = 0; press < 2; ++press) {
            if (byKey) {
                pressKey(Qt::Key_Space);
            } else {
                clickButton(*window, *command1(*window));
            }
        }

        const QString onesWords = QStringLiteral(
            "Элементы массива: 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1. "
            "Чётных элементов нет. Нечётные элементы: 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1. "
            "Сумма всех элементов = 15. Сумма четных элементов = 0. "
            "Произведение всех элементов = 1. Произведение нечетных элементов = 1.");
        QCOMPARE(announcements, QStringList({mixedElementsWords, onesWords}));
        QVERIFY(command1(*window)->hasFocus());
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
        QCOMPARE(frame->child(2)->child(0)->text(QAccessible::Name), onesWords);
        QCOMPARE(frame->child(2)->text(QAccessible::Name), QString());
        using Event = QAccessible::Event;
        QCOMPARE(announcementEvents, std::vector<Event>({Event::NameChanged, Event::ObjectShow,
                                                         Event::NameChanged, Event::ObjectShow}));
    }

    // Nothing printed below the tallest client area can come into sight, and none of it is
    // kept: the text stops growing there, with whole lines, but each press is still heard, at
    // the end of the text.
    void pastTheKeptTextEveryPressIsStillAnnounced()
    {
        constexpr int presses = 80;
        std::vector<int> elements;
        for (int press = 0; press < presses; ++press) {
            elements.insert(elements.end(), mixedElements.begin(), mixedElements.end());
        }
        const auto window = makeWindow(randomValuesFor(elements));
        for (int press = 0; press < presses; ++press) {
            clickButton(*window, *command1(*window));
        }

        const auto lineHeight =
            static_cast<int>(window->printSurface().printPosition().y / (6 * presses));
        const int linesInReach = (form::tallestClientHeight + lineHeight - 1) / lineHeight;
        QVERIFY2(linesInReach < 6 * presses, "the presses did not get past the kept text");
        QAccessibleTextInterface* text = textOf(*window);
        const QString read = text->text(0, text->characterCount());
        QCOMPARE(read.count(u'\n'), linesInReach);
        QVERIFY(read.endsWith(u'\n'));
        QCOMPARE(read, mixedElementsBlock.repeated(presses).left(read.size()));

        QCOMPARE(insertions.size(), static_cast<std::size_t>(presses));
        QCOMPARE(announcements, QStringList(presses, mixedElementsWords));
        for (std::size_t press = 0; press < insertions.size(); ++press) {
            QCOMPARE(insertions[press].text, mixedElementsBlock);
            QCOMPARE(
                insertions[press].position,
                std::min(static_cast<qsizetype>(press) * mixedElementsBlock.size(), read.size()));
        }
    }

    void textPrintedBeforeARunTimeErrorIsAnnouncedToo()
    {
        std::vector<float> values = randomValuesFor({1, 2, 3});
        values.push_back(5000.0F);
        const auto window = makeWindow(values);
        clickButton(*window, *command1(*window));
        QCOMPARE(insertions.size(), 1U);
        QCOMPARE(insertions[0].text, QStringLiteral(" 1 2 3"));
        QCOMPARE(announcements, QStringList(QStringLiteral("Элементы массива: 1, 2, 3.")));
        window::ErrorReport* report = window->errorReport();
        QVERIFY(report);
        report->closeButton()->click();
    }

    // A screen reader's press action clicks the button, once its call has been answered, and
    // its focus action gives the button the focus.
    void theButtonIsPressedByItsAction()
    {
        const auto window = makeWindow(randomValuesFor(mixedElements));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(command1(*window));
        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(),
                 QStringList({QAccessibleActionInterface::pressAction(),
                              QAccessibleActionInterface::setFocusAction()}));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_random->reseeds, 0);
        WAIT_COMPARE(m_random->reseeds, 1);
        QCOMPARE(insertions.size(), 1U);
        QCOMPARE(announcements, QStringList(mixedElementsWords));
        QVERIFY(button->state().focused);
    }

    // Screen readers hear that the window is shown, and where the focus is.
    void theWindowIsHeardAsItIsShown()
    {
        const form::ClickHandlers handlers = {{"RunArrayExercise", [](exercise::PrintSurface&) {}}};
        window::FormWindow window(form::parseFormDescription(form::storedDescription()), handlers);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WAIT_VERIFY(std::find(heard.begin(), heard.end(),
                              std::pair<const QObject*, QAccessible::Event>(
                                  &window, QAccessible::ObjectShow)) != heard.end());
        WAIT_COMPARE(focused.empty() ? nullptr : focused.back(),
                     static_cast<const QObject*>(command1(window)));
    }

    // When the window takes the focus, a screen reader hears where it is: on the button.
    void theFocusIsToldWhenTheWindowIsActivated()
    {
        const auto window = makeWindow({});
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(command1(*window));
        QVERIFY(!button->state().focused);
        QVERIFY(!QAccessible::queryAccessibleInterface(window.get())->state().active);
        focused.clear();
        activatedAs.clear();

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(focused, std::vector<const QObject*>({command1(*window)}));
        // Once: a screen reader told twice would say the window twice.
        QCOMPARE(std::count_if(activatedAs.begin(), activatedAs.end(),
                               [&window](const auto& told) { return told.first == window.get(); }),
                 1);
        QVERIFY(button->state().focused);
    }

    // The report of a run-time error is an alert that says its message and what follows, with
    // its one button to close it.
    void aRunTimeErrorIsReportedAsAnAlert()
    {
        std::vector<float> values = randomValuesFor({1, 2, 3});
        values.push_back(5000.0F);
        const auto window = makeWindow(values);
        clickButton(*window, *command1(*window));
        window::ErrorReport* report = window->errorReport();
        QVERIFY(report);
        WAIT_COMPARE(QGuiApplication::focusWindow(), report->windowHandle());

        QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(report);
        QVERIFY(alert);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), window->windowTitle());
        QVERIFY(alert->state().active);
        QVERIFY(report->isModal());
        QCOMPARE(alert->parent(), QAccessible::queryAccessibleInterface(qApp));
        // Its texts in reading order, then its button, wherever Qt's message box puts them
        // among its children.
        QStringList texts;
        QAccessibleInterface* close = nullptr;
        for (QAccessibleInterface* part : descendantsOf(alert)) {
            QVERIFY(part->parent() != nullptr);
            if (part->role() == QAccessible::StaticText &&
                !part->text(QAccessible::Name).isEmpty()) {
                QVERIFY2(close == nullptr, "a text after the button");
                texts.append(part->text(QAccessible::Name));
            } else if (part->role() == QAccessible::Button) {
                QVERIFY2(close == nullptr, "more than one button");
                close = part;
            }
        }
        QCOMPARE(texts, QStringList({QStringLiteral("Ошибка выполнения 2: Переполнение"),
                                     QStringLiteral("Программа будет закрыта.")}));
        QVERIFY(close);
        QCOMPARE(close->object(), report->closeButton());
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Закрыть"));
        QVERIFY(close->state().focused);
        QCOMPARE(alert->focusChild(), close);
        QVERIFY(focused.back() == report->closeButton());
        // Shown, then active, and its button focused: a screen reader reads an alert out as the
        // focus comes into it.
        const auto heardOf = [report](QAccessible::Event type) {
            return std::find(heard.begin(), heard.end(),
                             std::pair<const QObject*, QAccessible::Event>(report, type)) !=
                   heard.end();
        };
        QVERIFY(heardOf(QAccessible::ObjectShow));
        QVERIFY(std::find(activatedAs.begin(), activatedAs.end(),
                          std::pair<const QObject*, QAccessible::Role>(
                              report, QAccessible::AlertMessage)) != activatedAs.end());
        // The form window behind it has lost the focus, to the report.
        QVERIFY(!QAccessible::queryAccessibleInterface(command1(*window))->state().focused);

        QSignalSpy finished(report, &QDialog::finished);
        close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        WAIT_COMPARE(finished.count(), 1);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
