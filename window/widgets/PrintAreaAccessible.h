#pragma once

#include <QAccessibleWidget>

namespace window {

class PrintArea;

// What screen readers find of the printed text: read-only multi-line text that holds the print
// surface's kept text line by line as on screen, each number as printed. Each run's colour, and
// with it each element's parity, is a text attribute, and so are its font and the client area's
// colour behind it. Its geometry is where the text is drawn, at the window's zoom. It has no
// caret and no selection, and it never scrolls, as the client area does not.
class PrintAreaAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PrintAreaAccessible(PrintArea& area);

    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int position) override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    PrintArea& m_area;
};

} // namespace window
