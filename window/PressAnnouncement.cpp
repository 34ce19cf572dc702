#include "PressAnnouncement.h"

#include "QtConversions.h"
#include "form/PrintedText.h"

#include <QAccessible>
#include <QWidget>

namespace window {

PressAnnouncement::PressAnnouncement(QWidget& window, form::PrintedText& text)
    : QObject(&window)
    , m_window(window)
    , m_text(text)
{
    setObjectName(QStringLiteral("pressAnnouncement"));
    m_text.attachSpeech(&m_speech);
}

PressAnnouncement::~PressAnnouncement()
{
    m_text.attachSpeech(nullptr);
}

void PressAnnouncement::announce()
{
    const QString words = toQString(m_speech.take());
    if (words.isEmpty()) {
        return;
    }
    m_words = words;
    // With no screen reader running, Qt drops either event at once.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, m_words);
    QAccessible::updateAccessibility(&announcement);
#else
    // Orca speaks a notification when it is shown, whole, and leaves the focus where it is.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

} // namespace window
