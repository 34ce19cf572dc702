/*
 * Presents a message window to screen readers as an alert whose first children are one or two text
 * labels. The labels are made with the alert and deleted with it, and the base class gets them
 * through before() and lists the buttons after them. A label stores no text: it asks the window
 * for the message or the consequence each time it is read.
 */
#include "MessageWindowAccessible.h"

#include "ErrorReport.h"
#include "WindowAccessible.h"

namespace window {
namespace {

// One text of a message window, read as a label is.
class MessageTextAccessible final : public ObjectlessLabel {
public:
    MessageTextAccessible(MessageWindow& window, bool consequence)
        : m_window(window)
        , m_consequence(consequence)
    {
    }

    [[nodiscard]] QWindow* window() const override { return &m_window; }
    [[nodiscard]] QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(&m_window);
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        // Only the name is answered; a description, value or help text comes back empty.
        if (kind != QAccessible::Name) {
            return {};
        }
        return m_consequence ? m_window.consequence() : m_window.message();
    }
    [[nodiscard]] QRect rect() const override
    {
        // The whole client area stands for each text. The base's childAt() tests the buttons
        // first, so this does not hide them.
        return {m_window.mapToGlobal(QPoint(0, 0)), m_window.size()};
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_window.isVisible();
        return state;
    }

private:
    MessageWindow& m_window;
    bool m_consequence;
};

// A message window as an alert, as desktops give their message boxes: its texts, then its
// button. A screen reader reads an alert's texts out when it opens.
class MessageWindowAccessible final : public DrawnWindowAccessible {
public:
    explicit MessageWindowAccessible(MessageWindow& window)
        : DrawnWindowAccessible(window, QAccessible::AlertMessage)
        , m_message(new MessageTextAccessible(window, false))
        , m_messageId(QAccessible::registerAccessibleInterface(m_message))
    {
        // Decided once, here: a consequence that is empty now gets no label later, while the
        // message has a label even when empty.
        if (!window.consequence().isEmpty()) {
            m_consequence = new MessageTextAccessible(window, true);
            m_consequenceId = QAccessible::registerAccessibleInterface(m_consequence);
        }
    }
    ~MessageWindowAccessible() override
    {
        // Deleting by id also takes the label out of Qt's cache; a plain delete would leave the id
        // leading to freed memory.
        QAccessible::deleteAccessibleInterface(m_messageId);
        if (m_consequence != nullptr) {
            QAccessible::deleteAccessibleInterface(m_consequenceId);
        }
    }

    // A copy would hold the same ids and delete the labels a second time.
    MessageWindowAccessible(const MessageWindowAccessible&) = delete;
    MessageWindowAccessible& operator=(const MessageWindowAccessible&) = delete;

protected:
    [[nodiscard]] std::vector<QAccessibleInterface*> before() const override
    {
        if (m_consequence == nullptr) {
            return {m_message};
        }
        return {m_message, m_consequence};
    }

private:
    QAccessibleInterface* m_message;
    QAccessible::Id m_messageId;
    QAccessibleInterface* m_consequence = nullptr;
    QAccessible::Id m_consequenceId = 0;
};

} // namespace

QAccessibleInterface* makeMessageWindowAccessible(MessageWindow& window)
{
    return new MessageWindowAccessible(window);
}

} // namespace window
