#include "Accessibility.h"

#include "ErrorReport.h"
#include "FormWindow.h"
#include "PressAnnouncement.h"
#include "PrintedTextAccessible.h"
#include "ScreenReaderText.h"
#include "WindowButton.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

namespace window {
namespace {

// A label with no object of its own behind it, that says only its name: nothing inside it,
// nothing to change.
class ObjectlessLabel : public QAccessibleInterface {
public:
    [[nodiscard]] bool isValid() const override { return true; }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override
    {
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override
    {
        return nullptr;
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::StaticText; }
};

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

// A drawn window as a frame, or an alert for a message window: the objects before its buttons,
// its buttons in tab order, then the objects after them.
class DrawnWindowAccessible : public QAccessibleObject {
public:
    DrawnWindowAccessible(DrawnWindow& window, QAccessible::Role role)
        : QAccessibleObject(&window)
        , m_window(window)
        , m_role(role)
    {
    }

    [[nodiscard]] QWindow* window() const override { return &m_window; }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    [[nodiscard]] int childCount() const override
    {
        return static_cast<int>(before().size() + m_window.buttons().size() + after().size());
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        if (index < 0) {
            return nullptr;
        }
        auto at = static_cast<std::size_t>(index);
        const std::vector<QAccessibleInterface*> first = before();
        if (at < first.size()) {
            return first[at];
        }
        at -= first.size();
        const std::vector<WindowButton*>& buttons = m_window.buttons();
        if (at < buttons.size()) {
            return QAccessible::queryAccessibleInterface(buttons[at]);
        }
        at -= buttons.size();
        const std::vector<QAccessibleInterface*> last = after();
        return at < last.size() ? last[at] : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int index = 0, count = childCount(); index < count; ++index) {
            if (this->child(index) == child && child != nullptr) {
                return index;
            }
        }
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* focusChild() const override
    {
        WindowButton* focused = m_window.focusButton();
        return focused != nullptr && focused->hasFocus()
                   ? QAccessible::queryAccessibleInterface(focused)
                   : nullptr;
    }
    // The buttons lie over the rest; anywhere else in the client area is what lies under them.
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = m_window.mapFromGlobal(QPoint(x, y));
        for (WindowButton* button : m_window.buttons()) {
            if (button->geometry().contains(local)) {
                return QAccessible::queryAccessibleInterface(button);
            }
        }
        for (QAccessibleInterface* under : before()) {
            if (under->rect().contains(x, y)) {
                return under;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_window.title() : QString();
    }
    [[nodiscard]] QAccessible::Role role() const override
    {
        // Qt's AT-SPI bridge tells of a window's activation only when its role is Window's,
        // and a screen reader reads an alert out as it is activated: so while the bridge is
        // being told, an alert is a window, and it is an alert again when the screen reader
        // asks what it is.
        return m_window.tellingActivation() ? QAccessible::Window : m_role;
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.active = QGuiApplication::focusWindow() == &m_window;
        state.invisible = !m_window.isVisible();
        state.modal = m_window.modality() != Qt::NonModal;
        return state;
    }
    [[nodiscard]] QRect rect() const override
    {
        return {m_window.mapToGlobal(QPoint(0, 0)), m_window.size()};
    }

protected:
    [[nodiscard]] virtual std::vector<QAccessibleInterface*> before() const { return {}; }
    [[nodiscard]] virtual std::vector<QAccessibleInterface*> after() const { return {}; }

private:
    DrawnWindow& m_window;
    QAccessible::Role m_role;
};

template <typename Child>
QAccessibleInterface* directChild(const QObject& parent)
{
    auto* found = parent.findChild<Child*>(QString(), Qt::FindDirectChildrenOnly);
    return found != nullptr ? QAccessible::queryAccessibleInterface(found) : nullptr;
}

std::vector<QAccessibleInterface*> present(QAccessibleInterface* only)
{
    if (only == nullptr) {
        return {};
    }
    return {only};
}

// A FormWindow as a frame with its printed text first among its children, before the buttons:
// the text fills the client area from the top, so that is also the order it is read in. The
// press announcement comes last, after everything that is on screen.
class FormWindowAccessible final : public DrawnWindowAccessible {
public:
    explicit FormWindowAccessible(FormWindow& window)
        : DrawnWindowAccessible(window, QAccessible::Window)
        , m_form(window)
    {
    }

protected:
    [[nodiscard]] std::vector<QAccessibleInterface*> before() const override
    {
        return present(directChild<ScreenReaderText>(m_form));
    }
    [[nodiscard]] std::vector<QAccessibleInterface*> after() const override
    {
        return present(directChild<PressAnnouncement>(m_form));
    }

private:
    FormWindow& m_form;
};

// One text of a message window, read as a label is.
class MessageTextAccessible final : public ObjectlessLabel {
public:
    MessageTextAccessible(MessageWindow& window, bool consequence)
        : m_window(window)
        , m_consequence(consequence)
    {
    }

    [[nodiscard]] QWindow* window() const override { return &m_window; }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(&m_window);
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name) {
            return {};
        }
        return m_consequence ? m_window.consequence() : m_window.message();
    }
    [[nodiscard]] QRect rect() const override
    {
        return {m_window.mapToGlobal(QPoint(0, 0)), m_window.size()};
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_window.isVisible();
        return state;
    }

private:
    MessageWindow& m_window;
    bool m_consequence;
};

// A message window as an alert, as desktops give their message boxes: its texts, then its
// button. A screen reader reads an alert's texts out when it opens.
class MessageWindowAccessible final : public DrawnWindowAccessible {
public:
    explicit MessageWindowAccessible(MessageWindow& window)
        : DrawnWindowAccessible(window, QAccessible::AlertMessage)
        , m_message(new MessageTextAccessible(window, false))
        , m_messageId(QAccessible::registerAccessibleInterface(m_message))
    {
        if (!window.consequence().isEmpty()) {
            m_consequence = new MessageTextAccessible(window, true);
            m_consequenceId = QAccessible::registerAccessibleInterface(m_consequence);
        }
    }
    ~MessageWindowAccessible() override
    {
        QAccessible::deleteAccessibleInterface(m_messageId);
        if (m_consequence != nullptr) {
            QAccessible::deleteAccessibleInterface(m_consequenceId);
        }
    }

    MessageWindowAccessible(const MessageWindowAccessible&) = delete;
    MessageWindowAccessible& operator=(const MessageWindowAccessible&) = delete;

protected:
    [[nodiscard]] std::vector<QAccessibleInterface*> before() const override
    {
        if (m_consequence == nullptr) {
            return {m_message};
        }
        return {m_message, m_consequence};
    }

private:
    QAccessibleInterface* m_message;
    QAccessible::Id m_messageId;
    QAccessibleInterface* m_consequence = nullptr;
    QAccessible::Id m_consequenceId = 0;
};

QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object)
{
    // Asked once for each class an object is, most derived first.
    if (className == QLatin1String(FormWindow::staticMetaObject.className())) {
        return new FormWindowAccessible(*static_cast<FormWindow*>(object));
    }
    if (className == QLatin1String(MessageWindow::staticMetaObject.className())) {
        return new MessageWindowAccessible(*static_cast<MessageWindow*>(object));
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
