/*
 * Adds the press announcement to the children Qt finds for the window. The count, the lookup by
 * index and the reverse lookup all put it just past the last widget, so they must change together.
 */
#include <window/widgets/FormWindowAccessible.h>

#include <window/widgets/FormWindow.h>
#include <window/widgets/PressAnnouncement.h>

namespace window {

FormWindowAccessible::FormWindowAccessible(FormWindow& window)
    : QAccessibleWidget(&window, QAccessible::Window)
    , m_window(window)
{
}

QAccessibleInterface* FormWindowAccessible::announcement() const
{
    return QAccessible::queryAccessibleInterface(&m_window.pressAnnouncement());
}

int FormWindowAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + 1;
}

QAccessibleInterface* FormWindowAccessible::child(int index) const
{
    // With three widgets, indexes 0 to 2 go to the base class and 3 is the announcement.
    const int widgets = QAccessibleWidget::childCount();
    if (index == widgets) {
        return announcement();
    }
    return QAccessibleWidget::child(index);
}

int FormWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Without the null check, a null child would match whenever the announcement has no interface.
    if (child != nullptr && child == announcement()) {
        return QAccessibleWidget::childCount();
    }
    return QAccessibleWidget::indexOfChild(child);
}

// Asks the widgets alone, so a point never leads to the announcement.
QAccessibleInterface* FormWindowAccessible::childAt(int x, int y) const
{
    // The widgets that lie over the others come later among the children.
    for (int index = QAccessibleWidget::childCount() - 1; index >= 0; --index) {
        QAccessibleInterface* under = QAccessibleWidget::child(index);
        if (under != nullptr && !under->state().invisible && under->rect().contains(x, y)) {
            return under;
        }
    }
    return nullptr;
}

} // namespace window
