#include "Accessibility.h"

#include "FormWindow.h"
#include "PrintedTextAccessible.h"
#include "ScreenReaderText.h"

#include <QAccessibleWidget>

namespace window {
namespace {

// A FormWindow as a frame with its printed text first among its children, before the buttons:
// the text fills the client area from the top, so that is also the order it is read in.
class FormWindowAccessible final : public QAccessibleWidget {
public:
    explicit FormWindowAccessible(FormWindow& window)
        : QAccessibleWidget(&window, QAccessible::Window)
    {
    }

    [[nodiscard]] int childCount() const override
    {
        return QAccessibleWidget::childCount() + (printedText() != nullptr ? 1 : 0);
    }

    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* text = printedText();
        if (text == nullptr) {
            return QAccessibleWidget::child(index);
        }
        return index == 0 ? text : QAccessibleWidget::child(index - 1);
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* text = printedText();
        if (text == nullptr) {
            return QAccessibleWidget::indexOfChild(child);
        }
        if (child == text) {
            return 0;
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? widgetIndex : widgetIndex + 1;
    }

    // The buttons lie over the printed text; anywhere else in the client area is the text.
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int index = 0; index < QAccessibleWidget::childCount(); ++index) {
            QAccessibleInterface* widgetChild = QAccessibleWidget::child(index);
            if (widgetChild != nullptr && widgetChild->isValid() &&
                widgetChild->rect().contains(x, y)) {
                return widgetChild;
            }
        }
        QAccessibleInterface* text = printedText();
        return text != nullptr && text->rect().contains(x, y) ? text : nullptr;
    }

private:
    [[nodiscard]] QAccessibleInterface* printedText() const
    {
        auto* text = widget()->findChild<ScreenReaderText*>(QString(), Qt::FindDirectChildrenOnly);
        return QAccessible::queryAccessibleInterface(text);
    }
};

QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object)
{
    // Asked once for each class an object is, most derived first.
    if (className == QLatin1String(FormWindow::staticMetaObject.className())) {
        return new FormWindowAccessible(*static_cast<FormWindow*>(object));
    }
    if (className == QLatin1String(ScreenReaderText::staticMetaObject.className())) {
        return new PrintedTextAccessible(*static_cast<ScreenReaderText*>(object));
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    QAccessible::installFactory(accessibleInterfaceFor);
}

} // namespace window
