#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace window {

// What each press printed, and each zoom key's answer, said to a screen reader in words while
// the focus stays on the button. The printed text announces itself as inserted text too, but a
// screen reader reads that only from the object with the focus (Orca drops it), so the words go
// out as a notification of their own: an object in the window whose one label is the last
// words, shown anew each time. Orca keeps each notification it spoke, so a listener can go back
// through the earlier presses; Qt 6.8's announcements it speaks and forgets, and they are not
// used. What the words are is the form's business (PressControl, ZoomControl), the same on
// every platform.
class PressAnnouncement final : public QObject {
    Q_OBJECT

public:
    // The window must outlive it.
    explicit PressAnnouncement(QWidget& window);

    PressAnnouncement(const PressAnnouncement&) = delete;
    PressAnnouncement& operator=(const PressAnnouncement&) = delete;

    [[nodiscard]] QWidget& window() const { return m_window; }
    // The words last said; empty before the first.
    [[nodiscard]] const QString& words() const { return m_words; }

    // Says `words` to screen readers that listen. Call after the paint, so that what is heard
    // is already on screen.
    void say(const QString& words);

private:
    QWidget& m_window;
    QString m_words;
};

} // namespace window
