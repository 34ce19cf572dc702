#pragma once

#include "DrawnWindow.h"
#include "WindowButton.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>

#include <vector>

// The accessible objects every drawn window is made of, for the windows built on it to bring
// their own from (see DrawnWindow::createAccessibleInterface).
namespace window {

// A label with no object of its own behind it, that says only its name: nothing inside it,
// nothing to change.
class ObjectlessLabel : public QAccessibleInterface {
public:
    [[nodiscard]] bool isValid() const override { return true; }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override
    {
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override
    {
        return nullptr;
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::StaticText; }
};

// A drawn window as a frame, or an alert for a message window: the objects before its buttons,
// its buttons in tab order, then the objects after them.
class DrawnWindowAccessible : public QAccessibleObject {
public:
    DrawnWindowAccessible(DrawnWindow& window, QAccessible::Role role)
        : QAccessibleObject(&window)
        , m_window(window)
        , m_role(role)
    {
    }

    [[nodiscard]] QWindow* window() const override { return &m_window; }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }
    [[nodiscard]] int childCount() const override
    {
        return static_cast<int>(before().size() + m_window.buttons().size() + after().size());
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override
    {
        if (index < 0) {
            return nullptr;
        }
        auto at = static_cast<std::size_t>(index);
        const std::vector<QAccessibleInterface*> first = before();
        if (at < first.size()) {
            return first[at];
        }
        at -= first.size();
        const std::vector<WindowButton*>& buttons = m_window.buttons();
        if (at < buttons.size()) {
            return QAccessible::queryAccessibleInterface(buttons[at]);
        }
        at -= buttons.size();
        const std::vector<QAccessibleInterface*> last = after();
        return at < last.size() ? last[at] : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int index = 0, count = childCount(); index < count; ++index) {
            if (this->child(index) == child && child != nullptr) {
                return index;
            }
        }
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* focusChild() const override
    {
        WindowButton* focused = m_window.focusButton();
        return focused != nullptr && focused->hasFocus()
                   ? QAccessible::queryAccessibleInterface(focused)
                   : nullptr;
    }
    // The buttons lie over the rest; anywhere else in the client area is what lies under them.
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = m_window.mapFromGlobal(QPoint(x, y));
        for (WindowButton* button : m_window.buttons()) {
            if (button->geometry().contains(local)) {
                return QAccessible::queryAccessibleInterface(button);
            }
        }
        for (QAccessibleInterface* under : before()) {
            if (under->rect().contains(x, y)) {
                return under;
            }
        }
        return nullptr;
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_window.title() : QString();
    }
    [[nodiscard]] QAccessible::Role role() const override
    {
        // Qt's AT-SPI bridge tells of a window's activation only when its role is Window's,
        // and a screen reader reads an alert out as it is activated: so while the bridge is
        // being told, an alert is a window, and it is an alert again when the screen reader
        // asks what it is.
        return m_window.tellingActivation() ? QAccessible::Window : m_role;
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.active = QGuiApplication::focusWindow() == &m_window;
        state.invisible = !m_window.isVisible();
        state.modal = m_window.modality() != Qt::NonModal;
        return state;
    }
    [[nodiscard]] QRect rect() const override
    {
        return {m_window.mapToGlobal(QPoint(0, 0)), m_window.size()};
    }

protected:
    [[nodiscard]] virtual std::vector<QAccessibleInterface*> before() const { return {}; }
    [[nodiscard]] virtual std::vector<QAccessibleInterface*> after() const { return {}; }

private:
    DrawnWindow& m_window;
    QAccessible::Role m_role;
};

} // namespace window
