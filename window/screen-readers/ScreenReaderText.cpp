/*
 * Gathers what is printed through a transcript attached to the printed text, and on request sends
 * it to screen readers as one insertion event.
 */
#include "ScreenReaderText.h"

#include "QtConversions.h"
#include "form/PrintedText.h"

#include <QAccessible>
#include <QWindow>

#include <utility>

namespace window {

ScreenReaderText::ScreenReaderText(QWindow& window, form::PrintedText& text)
    : QObject(&window)
    , m_window(window)
    , m_text(text)
    , m_announcedLength(text.keptText().size())
{
    setObjectName(QStringLiteral("printedText"));
    m_text.attachTranscript(&m_unannounced);
}

ScreenReaderText::~ScreenReaderText()
{
    // Detached first, since the printed text outlives this object and would keep a pointer to the
    // destroyed string.
    m_text.attachTranscript(nullptr);
}

void ScreenReaderText::announceNewText()
{
    const std::u16string said = std::exchange(m_unannounced, {});
    // The old length is where the new text starts: 10 characters announced and 5 more kept give
    // position 10, and 15 next time.
    const std::size_t position = std::exchange(m_announcedLength, m_text.keptText().size());
    if (said.empty()) {
        return;
    }
    // With no screen reader running, Qt drops the event at once.
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(position), toQString(said));
    QAccessible::updateAccessibility(&inserted);
}

} // namespace window
