#include "GraphicalButton.h"

#include "QtConversions.h"
#include "WindowDefaults.h"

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

GraphicalButton::GraphicalButton(const QString& caption, QColor face, QWidget* parent)
    : QPushButton(caption, parent)
    , m_face(face)
{
    // Every pixel is painted here, so what lies behind need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphicalButton::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const bool sunk = m_held || isDown();
    const bool focused = hasFocus();
    const int width = focused ? focusBorderWidth : borderWidth;
    const QColor edge = focused ? toQColor(defaults::focusColor) : darkened(m_face, borderDarkness);
    painter.fillRect(rect(), sunk ? darkened(m_face, heldDarkness) : m_face);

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
        drawBorderSide(painter, QRectF(rect()), width, side, mitred);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(toQColor(defaults::textColor));
    painter.drawText(rect().adjusted(width, width, -width, -width),
                     Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void GraphicalButton::hold(bool held)
{
    m_held = held;
    if (m_faceChangePending) {
        return;
    }
    m_faceChangePending = true;
    QMetaObject::invokeMethod(this, &GraphicalButton::showHeldFace, Qt::QueuedConnection);
}

void GraphicalButton::showHeldFace()
{
    m_faceChangePending = false;
    // Repaints only if the face shown differs.
    setDown(m_held);
}

void GraphicalButton::letGo()
{
    m_held = false;
    setDown(false);
}

void GraphicalButton::clickReleased()
{
    letGo();
    const QPointer<GraphicalButton> alive(this);
    emit released();
    if (alive) {
        emit clicked(isChecked());
    }
}

void GraphicalButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hitButton(event->position().toPoint())) {
        event->ignore();
        return;
    }
    hold(true);
    m_heldByMouse = true;
    emit pressed();
    event->accept();
}

void GraphicalButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_heldByMouse) {
        event->ignore();
        return;
    }
    // Dragged off the button it rises, and sinks again when dragged back.
    const bool inside = hitButton(event->position().toPoint());
    if (inside == m_held) {
        event->setAccepted(inside);
        return;
    }
    hold(inside);
    if (inside) {
        emit pressed();
    } else {
        emit released();
    }
    event->accept();
}

void GraphicalButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_heldByMouse = false;
    if (!m_held) {
        event->ignore();
        return;
    }
    if (hitButton(event->position().toPoint())) {
        clickReleased();
        event->accept();
    } else {
        letGo();
        event->ignore();
    }
}

void GraphicalButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Select) {
        if (!event->isAutoRepeat()) {
            hold(true);
            emit pressed();
        }
        return;
    }
    if (m_held && event->matches(QKeySequence::Cancel)) {
        letGo();
        emit released();
        return;
    }
    // Enter and Return click at once, arrows move the focus: QPushButton's own handling.
    QPushButton::keyPressEvent(event);
}

void GraphicalButton::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Select) {
        if (!event->isAutoRepeat() && m_held) {
            clickReleased();
        }
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void GraphicalButton::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason && m_held) {
        letGo();
        emit released();
    }
    QPushButton::focusOutEvent(event);
}

} // namespace window
