#include <window/widgets/FormButton.h>

#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <form/WindowLook.h>
#include <form/Zoom.h>

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace window {
namespace {

constexpr int borderWidth = 1;
constexpr int focusBorderWidth = 2;

// As shown on screen, in 8 bits a channel: darker() keeps more precision than that, and the
// sunk border's light edges are worked out from the colour as shown.
QColor darkened(QColor color, int factor)
{
    return QColor(color.darker(factor).rgb());
}

enum class Side { Bottom, Right, Left, Top };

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
    case Side::Bottom:
        shape << QPointF(left + mitre, bottom - width) << QPointF(left, bottom)
              << QPointF(right, bottom) << QPointF(right - mitre, bottom - width);
        break;
    case Side::Right:
        shape << QPointF(right - width, top + mitre) << QPointF(right - width, bottom - mitre)
              << QPointF(right, bottom) << QPointF(right, top);
        break;
    case Side::Left:
        shape << QPointF(left, top) << QPointF(left, bottom)
              << QPointF(left + width, bottom - mitre) << QPointF(left + width, top + mitre);
        break;
    case Side::Top:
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

FormButton::FormButton(const QString& caption, QColor face, QWidget* parent)
    : QPushButton(caption, parent)
    , m_face(face)
{
    // Enter and Return click it, as they click a dialog's default button.
    setAutoDefault(true);
    // Before any other: Qt tells of the release just before the click that prints.
    connect(this, &QAbstractButton::released, this, &FormButton::riseWithNextDrawing);
}

bool FormButton::event(QEvent* event)
{
    const bool handled = QPushButton::event(event);
    if (event->type() == QEvent::Polish) {
        // After the style's polish, which takes both away from Qt's own buttons: the face is
        // painted whole, with nothing under it to paint first, and it shows no hover.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_Hover, false);
    }
    return handled;
}

bool FormButton::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void FormButton::setZoom(int percent)
{
    m_zoom = percent;
    update();
}

void FormButton::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const QRectF area(rect());
    const bool sunk = isDown();
    m_paintedDown = sunk;
    const bool focused = hasFocus();
    const int width = form::zoom::scaled(focused ? focusBorderWidth : borderWidth, m_zoom);
    const QColor edge =
        focused ? toQColor(defaults::focusColor) : darkened(m_face, form::look::borderDarkness);
    painter.fillRect(rect(), sunk ? darkened(m_face, form::look::pressedDarkness) : m_face);

    // Antialiased: at a fractional device pixel ratio a side blends into the face, and the
    // mitre of a sunk border is a clean diagonal.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Each side over the one before, the top last.
    const bool mitred = sunk && width > 1;
    for (const Side side : {Side::Bottom, Side::Right, Side::Left, Side::Top}) {
        // Sunk, it is lit from the lower right, as a face pressed into the window would be.
        const bool lit = sunk && (side == Side::Bottom || side == Side::Right);
        painter.setBrush(lit ? edge.lighter() : edge);
        drawBorderSide(painter, area, width, side, mitred);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setFont(font());
    painter.setPen(toQColor(defaults::textColor));
    painter.drawText(rect().adjusted(width, width, -width, -width),
                     Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

template <typename Handler>
void FormButton::withFaceLater(Handler handler)
{
    // Qt's handlers draw the button at once (repaint()); with updates off for their while, that
    // draws nothing, and the face is asked for once the event loop turns.
    const bool updatesWereOff = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    m_inQtHandler = true;
    handler();
    m_inQtHandler = false;
    setAttribute(Qt::WA_UpdatesDisabled, updatesWereOff);
    if (!m_faceChangeAsked) {
        m_faceChangeAsked = true;
        QMetaObject::invokeMethod(this, &FormButton::showFaceChange, Qt::QueuedConnection);
    }
}

void FormButton::showFaceChange()
{
    m_faceChangeAsked = false;
    if (isDown() != m_paintedDown) {
        update();
    }
}

void FormButton::riseWithNextDrawing()
{
    if (!m_inQtHandler || isDown() == m_paintedDown) {
        return;
    }
    // Marked for the drawing of what the click prints, and drawn only with it.
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update();
    setAttribute(Qt::WA_UpdatesDisabled, true);
}

void FormButton::mousePressEvent(QMouseEvent* event)
{
    withFaceLater([&] { QPushButton::mousePressEvent(event); });
}

void FormButton::mouseMoveEvent(QMouseEvent* event)
{
    withFaceLater([&] { QPushButton::mouseMoveEvent(event); });
}

void FormButton::mouseReleaseEvent(QMouseEvent* event)
{
    withFaceLater([&] { QPushButton::mouseReleaseEvent(event); });
}

void FormButton::keyPressEvent(QKeyEvent* event)
{
    withFaceLater([&] { QPushButton::keyPressEvent(event); });
}

void FormButton::keyReleaseEvent(QKeyEvent* event)
{
    withFaceLater([&] { QPushButton::keyReleaseEvent(event); });
}

} // namespace window
