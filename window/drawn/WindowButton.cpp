#include "WindowButton.h"

#include "QtConversions.h"
#include "WindowDefaults.h"
#include "form/Zoom.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>

namespace window {
namespace {

// QColor::darker factors, in percent: the border clearly darker than the face, the held face
// only a little.
constexpr int borderDarkness = 170;
constexpr int heldDarkness = 120;
constexpr int borderWidth = 1;
constexpr int focusBorderWidth = 2;

// As shown on screen, in 8 bits a channel: darker() keeps more precision than that, and the
// sunk border's light edges are worked out from the colour as shown.
QColor darkened(QColor color, int factor)
{
    return QColor(color.darker(factor).rgb());
}

enum class Side { bottom, right, left, top };

// One side of a border `width` wide around `area`. A sunk border's sides differ in colour, so
// they meet in a mitre and each is a trapezoid; a flat border's sides are plain strips.
void drawBorderSide(QPainter& painter, const QRectF& area, qreal width, Side side, bool mitred)
{
    const qreal left = area.left();
    const qreal top = area.top();
    const qreal right = area.left() + area.width();
    const qreal bottom = area.top() + area.height();
    const qreal mitre = mitred ? width : 0;
    QPolygonF shape;
    switch (side) {
    case Side::bottom:
        shape << QPointF(left + mitre, bottom - width) << QPointF(left, bottom)
              << QPointF(right, bottom) << QPointF(right - mitre, bottom - width);
        break;
    case Side::right:
        shape << QPointF(right - width, top + mitre) << QPointF(right - width, bottom - mitre)
              << QPointF(right, bottom) << QPointF(right, top);
        break;
    case Side::left:
        shape << QPointF(left, top) << QPointF(left, bottom)
              << QPointF(left + width, bottom - mitre) << QPointF(left + width, top + mitre);
        break;
    case Side::top:
        shape << QPointF(left, top) << QPointF(left + mitre, top + width)
              << QPointF(right - mitre, top + width) << QPointF(right, top);
        break;
    }
    if (mitred) {
        painter.drawConvexPolygon(shape);
    } else {
        painter.drawRect(shape.boundingRect());
    }
}

} // namespace

WindowButton::WindowButton(const QString& caption, QColor face, const QRect& geometry,
                           QObject* window)
    : QObject(window)
    , m_caption(caption)
    , m_face(face)
    , m_normalGeometry(geometry)
    , m_geometry(geometry)
{
}

void WindowButton::setZoom(int percent)
{
    using form::zoom::scaled;
    m_zoom = percent;
    // Each edge scaled, rather than the size: the button then ends where the scaled
    // description says, whatever the rounding.
    const QRect& normal = m_normalGeometry;
    m_geometry = QRect(QPoint(scaled(normal.left(), percent), scaled(normal.top(), percent)),
                       QPoint(scaled(normal.left() + normal.width(), percent) - 1,
                              scaled(normal.top() + normal.height(), percent) - 1));
}

void WindowButton::paint(QPainter& painter) const
{
    painter.save();
    const QRectF area(m_geometry);
    const bool sunk = m_down;
    const int width = form::zoom::scaled(m_focused ? focusBorderWidth : borderWidth, m_zoom);
    const QColor edge =
        m_focused ? toQColor(defaults::focusColor) : darkened(m_face, borderDarkness);
    painter.fillRect(m_geometry, sunk ? darkened(m_face, heldDarkness) : m_face);

    // Antialiased: at a fractional device pixel ratio a side blends into the face, and the
    // mitre of a sunk border is a clean diagonal.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Each side over the one before, the top last.
    const bool mitred = sunk && width > 1;
    for (const Side side : {Side::bottom, Side::right, Side::left, Side::top}) {
        // Sunk, it is lit from the lower right, as a face pressed into the window would be.
        const bool lit = sunk && (side == Side::bottom || side == Side::right);
        painter.setBrush(lit ? edge.lighter() : edge);
        drawBorderSide(painter, area, width, side, mitred);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(toQColor(defaults::textColor));
    painter.drawText(m_geometry.adjusted(width, width, -width, -width),
                     Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    painter.restore();
}

void WindowButton::setFocused(bool focused)
{
    if (focused == m_focused) {
        return;
    }
    if (!focused && m_held) {
        letGo();
        emit released();
    }
    m_focused = focused;
    emit changed();
}

void WindowButton::show(bool down)
{
    if (down == m_down) {
        return;
    }
    m_down = down;
    emit changed();
}

void WindowButton::hold(bool held)
{
    m_held = held;
    if (m_faceChangePending) {
        return;
    }
    m_faceChangePending = true;
    QMetaObject::invokeMethod(this, &WindowButton::showHeldFace, Qt::QueuedConnection);
}

void WindowButton::showHeldFace()
{
    m_faceChangePending = false;
    show(m_held);
}

void WindowButton::letGo()
{
    m_held = false;
    m_heldByMouse = false;
    show(false);
}

void WindowButton::clickReleased()
{
    letGo();
    const QPointer<WindowButton> alive(this);
    emit released();
    if (alive) {
        emit clicked();
    }
}

void WindowButton::click()
{
    const QPointer<WindowButton> alive(this);
    emit pressed();
    if (alive) {
        clickReleased();
    }
}

bool WindowButton::mousePress(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !m_geometry.contains(event.position().toPoint())) {
        return false;
    }
    hold(true);
    m_heldByMouse = true;
    emit pressed();
    return true;
}

bool WindowButton::mouseMove(const QMouseEvent& event)
{
    if (!(event.buttons() & Qt::LeftButton) || !m_heldByMouse) {
        return false;
    }
    // Dragged off the button it rises, and sinks again when dragged back.
    const bool inside = m_geometry.contains(event.position().toPoint());
    if (inside == m_held) {
        return true;
    }
    hold(inside);
    if (inside) {
        emit pressed();
    } else {
        emit released();
    }
    return true;
}

bool WindowButton::mouseRelease(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !m_heldByMouse) {
        return false;
    }
    m_heldByMouse = false;
    if (!m_held) {
        return true;
    }
    if (m_geometry.contains(event.position().toPoint())) {
        clickReleased();
    } else {
        letGo();
    }
    return true;
}

bool WindowButton::keyPress(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == Qt::Key_Space || key == Qt::Key_Select) {
        if (!event.isAutoRepeat() && !m_held) {
            hold(true);
            emit pressed();
        }
        return true;
    }
    if (m_held && event.matches(QKeySequence::Cancel)) {
        letGo();
        emit released();
        return true;
    }
    // Enter and Return click at once, as a dialog's default button does.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        click();
        return true;
    }
    return false;
}

bool WindowButton::keyRelease(const QKeyEvent& event)
{
    const int key = event.key();
    if (key != Qt::Key_Space && key != Qt::Key_Select) {
        return false;
    }
    if (!event.isAutoRepeat() && m_held) {
        clickReleased();
    }
    return true;
}

} // namespace window
