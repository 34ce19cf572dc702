#pragma once

#include <form/PressSpeech.h>

#include <QObject>
#include <QString>

class QWidget;

namespace form {
class PrintedText;
}

namespace window {

// What each press printed, said to a screen reader in words while the focus stays on the
// button. The printed text announces itself as inserted text too, but a screen reader reads
// that only from the object with the focus (Orca drops it), so the press's words go out as a
// notification of their own: an object in the window whose one label is the last press's
// words, shown anew on each press. Orca keeps each notification it spoke, so a listener can go back
// through the earlier presses; Qt 6.8's announcements it speaks and forgets, and they are not
// used. What the words are is PressSpeech's business, the same on every platform.
class PressAnnouncement final : public QObject {
    Q_OBJECT

public:
    // Both must outlive it.
    PressAnnouncement(QWidget& window, form::PrintedText& text);
    ~PressAnnouncement() override;

    PressAnnouncement(const PressAnnouncement&) = delete;
    PressAnnouncement& operator=(const PressAnnouncement&) = delete;

    [[nodiscard]] QWidget& window() const { return m_window; }
    // The words of the last press that printed anything, or of whatever else was said since;
    // empty before it.
    [[nodiscard]] const QString& words() const { return m_words; }

    // Says what was printed since the last call, if anything was, to screen readers that
    // listen. Call after the paint, so that what is heard is already on screen.
    void announce();
    // Says `words` the same way, for news of the window that is not printed (its zoom).
    void say(const QString& words);

private:
    QWidget& m_window;
    form::PrintedText& m_text;
    form::PressSpeech m_speech;
    QString m_words;
};

} // namespace window
