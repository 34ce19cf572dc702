/*
 * Writes an error as one line to standard error and shows it in a small modal window with a sign,
 * two wrapped texts and one close button. The constructor does the whole layout once, in unzoomed
 * lengths, and keeps the resulting rectangles; painting reuses them under a scaled painter, while
 * the button and the window size are scaled separately. Every way of closing ends in closeEvent(),
 * which emits finished() a single time, and exec() turns that signal into a blocking wait.
 */
#include "ErrorReport.h"

#include "HandbookOpener.h"
#include "MessageWindowAccessible.h"
#include "QtConversions.h"
#include "WindowButton.h"
#include "WindowDefaults.h"
#include "form/Zoom.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace window {
namespace {

// The size desktops give their dialogs' text when nothing else is set: the program takes no
// font from the desktop.
constexpr int messagePoints = 10;
constexpr int margin = 16;
constexpr int spacing = 12;
constexpr int signSize = 32;
constexpr int widestText = 420;
constexpr int buttonPadding = 24;
constexpr int narrowestButton = 96;
// A critical message's sign: white on red.
constexpr QRgb signColor = 0xFFC62828;
constexpr QRgb paperColor = 0xFFF6F5F4;

QFont messageFont()
{
    QFont font = defaults::font();
    font.setPointSize(messagePoints);
    return font;
}

// Measures the text without moving it: the result keeps the given corner and takes only its size
// from the metrics. For empty text the height is 0, so bottom() + 1 equals top and whatever is
// stacked below starts at that same top.
QRect wrapped(const QFontMetrics& metrics, const QString& text, int left, int top)
{
    if (text.isEmpty()) {
        return {left, top, 0, 0};
    }
    const QRect bounds = metrics.boundingRect(QRect(left, top, widestText, 1 << 16),
                                              Qt::TextWordWrap | Qt::AlignLeft, text);
    return {left, top, bounds.width(), bounds.height()};
}

} // namespace

void writeErrorLine(const QString& message)
{
    // The temporary UTF-8 array lives until the end of this statement, so the pointer stays valid
    // for the call.
    std::fprintf(stderr, "%s: %s\n", defaults::programName, message.toUtf8().constData());
    std::fflush(stderr);
}

QAccessibleInterface* MessageWindow::createAccessibleInterface()
{
    return makeMessageWindowAccessible(*this);
}

MessageWindow::MessageWindow(const QString& title, const QString& message,
                             const QString& consequence, QWindow* parent)
    : DrawnWindow(messageFont())
    , m_message(message)
    , m_consequence(consequence)
{
    // Only ever shown when something went wrong: what it says must be heard at once.
    startTellingScreenReaders();
    setTitle(title);
    setFlags(Qt::Dialog);
    // A transient parent does not own the window, so whoever creates it must still delete it.
    if (parent != nullptr) {
        setTransientParent(parent);
        setModality(Qt::WindowModal);
    } else {
        setModality(Qt::ApplicationModal);
    }

    const QFontMetrics metrics(font());
    m_signArea = QRect(margin, margin, signSize, signSize);
    // QRect::right() is the last pixel inside, hence the + 1: 16 + 32 + 12 puts the text at 60.
    const int textLeft = m_signArea.right() + 1 + spacing;
    m_messageArea = wrapped(metrics, m_message, textLeft, margin);
    m_consequenceArea =
        wrapped(metrics, m_consequence, textLeft,
                m_messageArea.bottom() + 1 + (m_consequence.isEmpty() ? 0 : spacing));
    const int textRight = std::max(m_messageArea.right(), m_consequenceArea.right()) + 1;
    const int textBottom = std::max(m_signArea.bottom(), m_consequenceArea.bottom()) + 1;

    const QString caption = QStringLiteral("Закрыть");
    const QSize buttonSize(
        std::max(narrowestButton, metrics.horizontalAdvance(caption) + buttonPadding),
        metrics.height() + buttonPadding / 2);
    // Whichever is wider decides, the text or the button with its left margin, so short messages
    // still leave room for the button.
    const int width = std::max(textRight, margin + buttonSize.width()) + margin;
    const QRect buttonArea(QPoint(width - margin - buttonSize.width(), textBottom + spacing),
                           buttonSize);
    WindowButton* close = addButton(caption, QColor::fromRgb(0xFFFFFFFF), buttonArea);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &WindowButton::clicked, this, &QWindow::close);
    // Laid out at 100 % and drawn at its window's zoom, so that its text wraps where it always
    // does.
    const auto* zoomedParent = qobject_cast<const DrawnWindow*>(parent);
    const int zoom = zoomedParent != nullptr ? zoomedParent->zoom() : form::zoom::normal;
    setZoom(zoom);
    const QSize size(form::zoom::scaled(width, zoom),
                     form::zoom::scaled(buttonArea.bottom() + 1 + margin, zoom));
    // Equal minimum and maximum keep the user from resizing a layout that is never worked out
    // again.
    setMinimumSize(size);
    setMaximumSize(size);
    // Over the middle of what it speaks of, as desktops open their message boxes: the window
    // it is about, or the screen.
    const QRect over = parent != nullptr     ? parent->geometry()
                       : screen() != nullptr ? screen()->availableGeometry()
                                             : QRect();
    if (over.isValid()) {
        setGeometry(QRect(over.center() - QPoint(size.width() / 2, size.height() / 2), size));
    } else {
        resize(size);
    }
}

void MessageWindow::exec()
{
    QEventLoop loop;
    // Connected before show(), and m_finished is tested after it: were the window closed while
    // being shown, a loop started afterwards would wait for a signal already gone.
    connect(this, &MessageWindow::finished, &loop, &QEventLoop::quit);
    show();
    if (!m_finished) {
        loop.exec();
    }
}

void MessageWindow::paintBackground(QPainter& painter, const QRect& bounds)
{
    // Filled before scaling, since bounds is in window coordinates.
    painter.fillRect(bounds, QColor::fromRgb(paperColor));
    painter.save();
    const qreal scale = static_cast<qreal>(zoom()) / form::zoom::normal;
    painter.scale(scale, scale);
    // The unzoomed font, not font(): the painter already scales, and a zoomed font would be
    // enlarged twice.
    painter.setFont(messageFont());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(signColor));
    painter.drawEllipse(m_signArea);
    constexpr qreal arm = signSize * 0.2;
    const QPointF centre = QRectF(m_signArea).center();
    painter.setPen(QPen(Qt::white, signSize / 10.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(toQColor(defaults::textColor));
    // The flags must match those in wrapped(), or the lines would break differently from the area
    // measured for them.
    painter.drawText(m_messageArea, Qt::TextWordWrap | Qt::AlignLeft, m_message);
    painter.drawText(m_consequenceArea, Qt::TextWordWrap | Qt::AlignLeft, m_consequence);
    painter.restore();
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    // Tested before the base class sees the key, so Escape closes the window even while Space
    // holds the button down.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    if (event->matches(QKeySequence::HelpContents)) {
        openHandbook(form::handbook::Topic::messages);
        return;
    }
    DrawnWindow::keyPressEvent(event);
}

void MessageWindow::closeEvent(QCloseEvent* event)
{
    DrawnWindow::closeEvent(event);
    if (!m_finished) {
        // Set before emitting, so a slot that closes the window again cannot cause a second
        // finished().
        m_finished = true;
        emit finished();
    }
}

} // namespace window
