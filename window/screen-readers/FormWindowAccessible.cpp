#include "FormWindowAccessible.h"

#include "FormWindow.h"
#include "PressAnnouncement.h"
#include "ScreenReaderText.h"
#include "WindowAccessible.h"

namespace window {
namespace {

template <typename Child>
QAccessibleInterface* directChild(const QObject& parent)
{
    auto* found = parent.findChild<Child*>(QString(), Qt::FindDirectChildrenOnly);
    return found != nullptr ? QAccessible::queryAccessibleInterface(found) : nullptr;
}

std::vector<QAccessibleInterface*> present(QAccessibleInterface* only)
{
    if (only == nullptr) {
        return {};
    }
    return {only};
}

// A FormWindow as a frame with its printed text first among its children, before the buttons:
// the text fills the client area from the top, so that is also the order it is read in. The
// press announcement comes last, after everything that is on screen.
class FormWindowAccessible final : public DrawnWindowAccessible {
public:
    explicit FormWindowAccessible(FormWindow& window)
        : DrawnWindowAccessible(window, QAccessible::Window)
        , m_form(window)
    {
    }

protected:
    [[nodiscard]] std::vector<QAccessibleInterface*> before() const override
    {
        return present(directChild<ScreenReaderText>(m_form));
    }
    [[nodiscard]] std::vector<QAccessibleInterface*> after() const override
    {
        return present(directChild<PressAnnouncement>(m_form));
    }

private:
    FormWindow& m_form;
};

} // namespace

QAccessibleInterface* makeFormWindowAccessible(FormWindow& window)
{
    return new FormWindowAccessible(window);
}

} // namespace window
