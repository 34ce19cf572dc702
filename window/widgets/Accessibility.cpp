#include <window/widgets/Accessibility.h>

#include <window/widgets/FormWindow.h>
#include <window/widgets/FormWindowAccessible.h>
#include <window/widgets/PressAnnouncement.h>
#include <window/widgets/PrintArea.h>
#include <window/widgets/PrintAreaAccessible.h>

#include <QAccessibleObject>
#include <QWidget>
#include <QtGlobal>

namespace window {
namespace {

// The last press's words as the one label of the press notification. Orca keeps of a
// notification what it says: Orca 48 its name or its labels, Orca 43 only its labels (those of
// its own name left out), so the words are a label's and the notification has no name. It has
// no object of its own and is drawn nowhere: its place is empty.
class PressWordsAccessible final : public QAccessibleInterface {
public:
    explicit PressWordsAccessible(PressAnnouncement& announcement)
        : m_announcement(announcement)
    {
    }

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
    [[nodiscard]] QWindow* window() const override
    {
        return m_announcement.window().windowHandle();
    }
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

    [[nodiscard]] QWindow* window() const override
    {
        return m_announcement.window().windowHandle();
    }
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

QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object)
{
    // Asked once for each class an object is, most derived first.
    if (className == QLatin1String(FormWindow::staticMetaObject.className())) {
        return new FormWindowAccessible(*static_cast<FormWindow*>(object));
    }
    if (className == QLatin1String(PrintArea::staticMetaObject.className())) {
        return new PrintAreaAccessible(*static_cast<PrintArea*>(object));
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
