#include <window/widgets/PressAnnouncement.h>

#include <QAccessible>
#include <QWidget>

namespace window {

PressAnnouncement::PressAnnouncement(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("pressAnnouncement"));
}

void PressAnnouncement::say(const QString& words)
{
    m_words = words;
    // Orca speaks a notification when it is shown, whole, leaves the focus where it is, and
    // keeps it among the notifications its commands go back through, so that every earlier
    // press can be heard again. Qt 6.8's announcements are spoken as well but kept nowhere.
    // With no screen reader running, there is no one to tell.
    if (!QAccessible::isActive()) {
        return;
    }
    // Orca 48 keeps what it last read of an object until told it changed: without news of the
    // label's new name, it would say the previous press again. The label has not the focus, so
    // the news alone is not spoken.
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(this);
    if (notification != nullptr && notification->child(0) != nullptr) {
        QAccessibleEvent renamed(notification->child(0), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace window
