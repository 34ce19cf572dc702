#pragma once

#include <QObject>

#include <cstddef>
#include <string>

class QWindow;

namespace form {
class PrintedText;
}

namespace window {

// A window's printed text as screen readers take it: an object of its own in the window, read
// through its accessible interface (PrintedTextAccessible), and announcing what each press
// printed. The text is painted straight onto the window, so there is no widget to stand for it.
//
// What it reads is the print surface's kept text: everything that any client area could ever
// show. Past that nothing more can come into sight, and the text stops growing with it; a press
// there is still announced, at the end of the text, so that every press is heard.
class ScreenReaderText final : public QObject {
    Q_OBJECT

public:
    // Both must outlive it.
    ScreenReaderText(QWindow& window, form::PrintedText& text);
    ~ScreenReaderText() override;

    ScreenReaderText(const ScreenReaderText&) = delete;
    ScreenReaderText& operator=(const ScreenReaderText&) = delete;

    [[nodiscard]] QWindow& window() const { return m_window; }
    [[nodiscard]] const form::PrintedText& text() const { return m_text; }

    // Tells screen readers, if any is listening, what was printed since the last call, as
    // inserted text, so that it is read while the focus stays where it is.
    void announceNewText();

private:
    QWindow& m_window;
    form::PrintedText& m_text;
    // All that was printed since the last announcement, kept or not: at most one press's text.
    std::u16string m_unannounced;
    std::size_t m_announcedLength = 0; // of the kept text
};

} // namespace window
