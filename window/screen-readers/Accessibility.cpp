#include "Accessibility.h"

#include "DrawnWindow.h"
#include "PressAnnouncement.h"
#include "PrintedTextAccessible.h"
#include "ScreenReaderText.h"
#include "WindowAccessible.h"
#include "WindowButton.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

namespace window {
namespace {

// The last press's words as the one label of the press notification. Orca keeps of a
// notification what it says: Orca 48 its name or its labels, Orca 43 only its labels (those of
// its own name left out), so the words are a label's and the notification has no name. It has
// no object of its own and is drawn nowhere: its place is empty.
class PressWordsAccessible final : public ObjectlessLabel {
public:
    explicit PressWordsAccessible(PressAnnouncement& announcement)
        : m_announcement(announcement)
    {
    }

    [[nodiscard]] QWindow* window() const override { return &m_announcement.window(); }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(&m_announcement);
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_announcement.words() : QString();
    }
    [[nodiscard]] QRect rect() const override { return {}; }
    // Orca reads a notification's labels only while they are showing.
    [[nodiscard]] QAccessible::State state() const override { return {}; }

private:
    PressAnnouncement& m_announcement;
};

// A notification holding the last press's words as its label: what a screen reader says when
// it is shown. It is drawn nowhere (the printed text is what is on screen), so it takes no
// place and no focus, and a review of the window passes it by.
class PressAnnouncementAccessible final : public QAccessibleObject {
public:
    explicit PressAnnouncementAccessible(PressAnnouncement& announcement)
        : QAccessibleObject(&announcement)
        , m_announcement(announcement)
        , m_words(new PressWordsAccessible(announcement))
        , m_wordsId(QAccessible::registerAccessibleInterface(m_words))
    {
    }
    ~PressAnnouncementAccessible() override { QAccessible::deleteAccessibleInterface(m_wordsId); }

    PressAnnouncementAccessible(const PressAnnouncementAccessible&) = delete;
    PressAnnouncementAccessible& operator=(const PressAnnouncementAccessible&) = delete;

    [[nodiscard]] QWindow* window() const override { return &m_announcement.window(); }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(&m_announcement.window());
    }
    [[nodiscard]] int childCount() const override { return 1; }
    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? m_words : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == m_words ? 0 : -1;
    }
    [[nodiscard]] QString text(QAccessible::Text /*kind*/) const override { return {}; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Notification; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }

private:
    PressAnnouncement& m_announcement;
    QAccessibleInterface* m_words;
    QAccessible::Id m_wordsId;
};

// A button drawn on its window, as a push button: pressed by its press action as by a click.
class WindowButtonAccessible final : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit WindowButtonAccessible(WindowButton& button)
        : QAccessibleObject(&button)
        , m_button(button)
    {
    }

    [[nodiscard]] DrawnWindow& drawnWindow() const
    {
        return *static_cast<DrawnWindow*>(m_button.parent());
    }
    [[nodiscard]] QWindow* window() const override { return &drawnWindow(); }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(&drawnWindow());
    }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override
    {
        return -1;
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_button.caption() : QString();
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::PushButton; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = m_button.hasFocus();
        state.pressed = m_button.isDown();
        state.invisible = !drawnWindow().isVisible();
        return state;
    }
    [[nodiscard]] QRect rect() const override
    {
        const QRect& area = m_button.geometry();
        return {drawnWindow().mapToGlobal(area.topLeft()), area.size()};
    }
    [[nodiscard]] void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction()) {
            // After the screen reader has its answer, as a click comes after the hand that
            // made it: what the click prints is then news to it, not part of the reply.
            QMetaObject::invokeMethod(
                &m_button,
                [button = QPointer<WindowButton>(&m_button)] {
                    if (button) {
                        button->click();
                    }
                },
                Qt::QueuedConnection);
        } else if (actionName == setFocusAction()) {
            drawnWindow().setFocusButton(&m_button);
            drawnWindow().requestActivate();
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& /*actionName*/) const override
    {
        return {};
    }

private:
    WindowButton& m_button;
};

QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object)
{
    // Asked once for each class an object is, most derived first: a window built on a drawn
    // window brings its own.
    if (className == QLatin1String(DrawnWindow::staticMetaObject.className())) {
        return static_cast<DrawnWindow*>(object)->createAccessibleInterface();
    }
    if (className == QLatin1String(WindowButton::staticMetaObject.className())) {
        return new WindowButtonAccessible(*static_cast<WindowButton*>(object));
    }
    if (className == QLatin1String(ScreenReaderText::staticMetaObject.className())) {
        return new PrintedTextAccessible(*static_cast<ScreenReaderText*>(object));
    }
    if (className == QLatin1String(PressAnnouncement::staticMetaObject.className())) {
        return new PressAnnouncementAccessible(*static_cast<PressAnnouncement*>(object));
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    QAccessible::installFactory(accessibleInterfaceFor);
}

void admitScreenReadersStartedLater()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt's AT-SPI bridge reads the session's screen reader flag once, when the accessibility
    // bus appears, and never hears it change: a screen reader that starts the bus and only then
    // sets the flag (Orca does) would never find the program. Told that accessibility is always
    // on, the bridge connects whenever the bus is there, and only then: what it costs is that
    // connection, and the program's registration, in a session whose bus runs (a GNOME session's
    // always does) with no screen reader, as every GTK program there connects too.
    // Qt 6.8's bridge follows the flag as it changes and is left to it; the Orca test that starts
    // Orca after the program holds either to that.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
#endif
}

} // namespace window
