#pragma once

#include <QAccessibleWidget>

namespace window {

class FormWindow;

// What screen readers find of a FormWindow: a frame, the role of an application's main window,
// holding its printed text, its buttons in tab order and, last, after everything that is on
// screen, its press announcement, which is no widget.
class FormWindowAccessible final : public QAccessibleWidget {
public:
    explicit FormWindowAccessible(FormWindow& window);

    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    // The buttons lie over the printed text; anywhere else in the client area is the text.
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;

private:
    [[nodiscard]] QAccessibleInterface* announcement() const;

    FormWindow& m_window;
};

} // namespace window
