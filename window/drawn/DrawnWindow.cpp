#include "DrawnWindow.h"

#include "Accessibility.h"
#include "WindowAccessible.h"
#include "WindowButton.h"
#include "form/Zoom.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace window {
namespace {

// Posted once something waits to be drawn, at low priority: after whatever painting and input
// is already waiting. Qt's own update request would wait for a timer besides.
const QEvent::Type drawEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

DrawnWindow::DrawnWindow(const QFont& font)
    : m_store(this)
    , m_normalFont(font)
    , m_font(font)
{
    setSurfaceType(QSurface::RasterSurface);
    installAccessibleInterfaces();
}

DrawnWindow::~DrawnWindow() = default;

QAccessibleInterface* DrawnWindow::accessibleRoot() const
{
    // A QWindow has no accessible interface of its own; this one comes from the program's
    // accessibility factory.
    return QAccessible::queryAccessibleInterface(const_cast<DrawnWindow*>(this));
}

QAccessibleInterface* DrawnWindow::createAccessibleInterface()
{
    return new DrawnWindowAccessible(*this, QAccessible::Window);
}

QImage DrawnWindow::image()
{
    QPaintDevice* device = m_store.paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return {};
    }
    return *static_cast<QImage*>(device);
}

WindowButton* DrawnWindow::addButton(const QString& caption, QColor face, const QRect& geometry)
{
    auto* button = new WindowButton(caption, face, geometry, this);
    button->setZoom(m_zoom);
    connect(button, &WindowButton::changed, this,
            [this, button] { drawLater(button->geometry()); });
    m_buttons.push_back(button);
    if (m_focusButton == nullptr) {
        m_focusButton = button;
    }
    return button;
}

void DrawnWindow::setZoom(int percent)
{
    m_zoom = percent;
    m_font = m_normalFont;
    // The face itself at the larger size, not its 100 % glyphs enlarged.
    m_font.setPointSizeF(m_normalFont.pointSizeF() * percent / form::zoom::normal);
    for (WindowButton* button : m_buttons) {
        button->setZoom(percent);
    }
    drawLater(clientRect());
}

QRegion DrawnWindow::buttonsRegion() const
{
    QRegion region;
    for (const WindowButton* button : m_buttons) {
        region += button->geometry();
    }
    return region;
}

bool DrawnWindow::hasFocus() const
{
    return QGuiApplication::focusWindow() == this;
}

void DrawnWindow::setFocusButton(WindowButton* button)
{
    if (button == m_focusButton ||
        std::find(m_buttons.begin(), m_buttons.end(), button) == m_buttons.end()) {
        return;
    }
    if (m_focusButton != nullptr) {
        m_focusButton->setFocused(false);
    }
    m_focusButton = button;
    showFocus(true);
}

void DrawnWindow::showFocus(bool toScreenReaders)
{
    if (m_focusButton == nullptr) {
        return;
    }
    m_focusButton->setFocused(hasFocus());
    if (toScreenReaders && hasFocus() && m_tellingScreenReaders) {
        QAccessibleEvent focus(m_focusButton, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void DrawnWindow::moveFocus(int step)
{
    if (m_buttons.empty()) {
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(m_buttons.size());
    const std::ptrdiff_t at =
        std::find(m_buttons.begin(), m_buttons.end(), m_focusButton) - m_buttons.begin();
    setFocusButton(m_buttons[static_cast<std::size_t>(((at + step) % count + count) % count)]);
}

bool DrawnWindow::keepsPixelsDrawn() const
{
    // A backing store with an alpha channel clears what is to be drawn before it is drawn, so
    // there is nothing to draw over: Qt 6.4's Wayland client keeps its pixels so, with room for
    // the shadow of the frame it draws itself, and every client when the window asks for alpha.
    return !format().hasAlpha() && m_storeKeepsPixels;
}

void DrawnWindow::draw(const QRegion& whole, const QRegion& over)
{
    const bool keepsPixels = keepsPixelsDrawn();
    const QRegion fresh =
        (whole | std::exchange(m_pending, {}) | (keepsPixels ? QRegion() : over)) & clientRect();
    const QRegion overOnly = keepsPixels ? (over & clientRect()) - fresh : QRegion();
    const QRegion all = fresh | overOnly;
    // Hidden, it has nothing to show; it draws everything anew when it is shown. Closed, Qt may
    // still think it exposed while it takes the window down.
    if (all.isEmpty() || handle() == nullptr || !isExposed()) {
        return;
    }
    if (m_store.size() != size()) {
        m_store.resize(size());
    }
    m_store.beginPaint(all);
    // Asked while drawing, the one time the backing store's image surely exists: Qt's Wayland
    // client may be without one, or between two, at any other.
    QPaintDevice* device = m_store.paintDevice();
    m_storeKeepsPixels =
        device->devType() == QInternal::Image && !static_cast<QImage*>(device)->hasAlphaChannel();
    {
        QPainter painter(device);
        painter.setFont(m_font);
        if (!fresh.isEmpty()) {
            painter.setClipRegion(fresh);
            paintBackground(painter, fresh.boundingRect());
            for (const WindowButton* button : m_buttons) {
                if (fresh.intersects(button->geometry())) {
                    button->paint(painter);
                }
            }
        }
        if (!overOnly.isEmpty()) {
            painter.setClipRegion(overOnly);
            paintOver(painter);
        }
    }
    m_store.endPaint();
    m_store.flush(all);
    emit drawn(all);
}

void DrawnWindow::drawLater(const QRegion& region)
{
    const bool asked = !m_pending.isEmpty();
    m_pending += region;
    if (!asked) {
        QCoreApplication::postEvent(this, new QEvent(drawEvent), Qt::LowEventPriority);
    }
}

bool DrawnWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // What QWindow does with them, but for what screen readers are told (focusInEvent()
        // and focusOutEvent() tell it): QWindow would tell of each window's activation at
        // once, bringing up the bridge to screen readers at start-up, and of a message
        // window's not at all.
        if (event->type() == QEvent::FocusIn) {
            focusInEvent(static_cast<QFocusEvent*>(event));
        } else {
            focusOutEvent(static_cast<QFocusEvent*>(event));
        }
        return true;
    default:
        if (event->type() != drawEvent) {
            return QWindow::event(event);
        }
        if (!m_pending.isEmpty()) {
            draw({});
        }
        return true;
    }
}

void DrawnWindow::exposeEvent(QExposeEvent* event)
{
    (void)event;
    if (!isExposed()) {
        return;
    }
    draw(clientRect());
    drewUnasked();
}

void DrawnWindow::resizeEvent(QResizeEvent* event)
{
    (void)event;
    m_store.resize(size());
    // The backing store's pixels are new: nothing may be drawn over them before they are all
    // drawn once.
    m_pending = clientRect();
}

void DrawnWindow::startTellingScreenReaders()
{
    if (m_tellingScreenReaders) {
        return;
    }
    m_tellingScreenReaders = true;
    if (!isVisible()) {
        return;
    }
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    if (hasFocus()) {
        tellActive();
        showFocus(true);
    }
}

void DrawnWindow::tellActive()
{
    if (!m_tellingScreenReaders) {
        return;
    }
    // The change is in the active state, whichever way it went: the state itself says which.
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent event(this, changed);
    const QScopedValueRollback telling(m_tellingActivation, true);
    QAccessible::updateAccessibility(&event);
}

void DrawnWindow::showEvent(QShowEvent* event)
{
    (void)event;
    if (m_tellingScreenReaders) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void DrawnWindow::focusInEvent(QFocusEvent* event)
{
    (void)event;
    tellActive();
    showFocus(true);
}

void DrawnWindow::focusOutEvent(QFocusEvent* event)
{
    (void)event;
    showFocus(false);
    tellActive();
}

void DrawnWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    for (WindowButton* button : m_buttons) {
        if (button->geometry().contains(at)) {
            // A button takes the focus when clicked, as a tab stop does.
            setFocusButton(button);
            if (button->mousePress(*event)) {
                m_mouseButton = button;
                event->accept();
                return;
            }
        }
    }
    event->ignore();
}

void DrawnWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(m_mouseButton != nullptr && m_mouseButton->mouseMove(*event));
}

void DrawnWindow::mouseReleaseEvent(QMouseEvent* event)
{
    WindowButton* const button = m_mouseButton;
    // Only the left mouse button presses: letting go of another leaves its press held.
    if (event->button() == Qt::LeftButton) {
        m_mouseButton = nullptr;
    }
    event->setAccepted(button != nullptr && button->mouseRelease(*event));
}

void DrawnWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Right:
        case Qt::Key_Down:
            moveFocus(event->key() == Qt::Key_Tab && event->modifiers() & Qt::ShiftModifier ? -1
                                                                                            : 1);
            return;
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Up:
            moveFocus(-1);
            return;
        default:
            break;
        }
    }
    event->setAccepted(m_focusButton != nullptr && m_focusButton->keyPress(*event));
}

void DrawnWindow::keyReleaseEvent(QKeyEvent* event)
{
    event->setAccepted(m_focusButton != nullptr && m_focusButton->keyRelease(*event));
}

} // namespace window
