#include "FormWindow.h"

#include "ErrorReport.h"
#include "FormWindowAccessible.h"
#include "HandbookOpener.h"
#include "QtConversions.h"
#include "WindowButton.h"
#include "WindowDefaults.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"
#include "form/WindowLook.h"
#include "runtime/RuntimeError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace window {
namespace {

using form::ButtonDescription;
using form::ButtonStyle;
using form::StartUpPosition;
using form::twipsToPixels;

// Posted after a drawing the window did not ask for (the first, an expose, a resize), at low
// priority: after whatever painting and input is already waiting.
const QEvent::Type idleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A mouse wheel's notch, in eighths of a degree; a touchpad sends a fraction of one at a time.
constexpr int wheelNotch = 120;

// A standard button's face: the light grey desktops give their push buttons.
constexpr QRgb standardFace = 0xFFE1E1E1;

QColor faceOf(const ButtonDescription& description)
{
    switch (description.style) {
    case ButtonStyle::Graphical:
        return toQColor(description.backColor);
    case ButtonStyle::Standard:
        break;
    }
    return QColor::fromRgb(standardFace);
}

QRect geometryOf(const ButtonDescription& description)
{
    return {twipsToPixels(description.left), twipsToPixels(description.top),
            twipsToPixels(description.width), twipsToPixels(description.height)};
}

std::optional<FormWindow::ZoomChange> zoomChangeOf(const QKeyEvent& event)
{
    // Shift is left out: on many layouts plus is Shift and =, and the keypad's keys come either
    // way.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::ControlModifier) {
        return std::nullopt;
    }
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return FormWindow::ZoomChange::larger;
    case Qt::Key_Minus:
        return FormWindow::ZoomChange::smaller;
    case Qt::Key_0:
        return FormWindow::ZoomChange::normal;
    default:
        return std::nullopt;
    }
}

// A length of the window at one zoom as it is at another: the description's own scaled where
// the window has it, so that zooming back and forth never drifts from it.
int rezoomed(int length, int normalLength, int from, int to)
{
    if (length == form::zoom::scaled(normalLength, from)) {
        return form::zoom::scaled(normalLength, to);
    }
    return static_cast<int>(std::lround(static_cast<double>(length) * to / from));
}

} // namespace

FormWindow::FormWindow(const form::FormDescription& description,
                       const form::ClickHandlers& handlers, int zoom)
    : DrawnWindow(defaults::font())
    , m_printArea(defaults::face(), defaults::points, defaults::textColor)
    , m_screenReaderText(*this, m_printArea.surface())
    , m_pressAnnouncement(*this, m_printArea.surface())
{
    const form::WindowDescription& window = description.window;
    setObjectName(QString::fromStdString(window.name));
    setTitle(toQString(window.caption));
    setMaximumHeight(form::tallestClientHeight);
    const QSize clientSize(twipsToPixels(window.clientWidth), twipsToPixels(window.clientHeight));
    m_normalSize = clientSize;
    switch (window.startUpPosition) {
    case StartUpPosition::AtDesignPosition:
        setGeometry(QRect(QPoint(twipsToPixels(window.clientLeft), twipsToPixels(window.clientTop)),
                          clientSize));
        break;
    case StartUpPosition::ChosenByWindowSystem:
        resize(clientSize);
        break;
    }

    // Buttons come in tab order, so adding them in turn makes that the focus chain.
    for (const ButtonDescription& buttonDescription : description.buttons) {
        const form::ClickHandler& handler = form::clickHandlerOf(buttonDescription, handlers);
        m_previews.push_back(handler.preview());
        WindowButton* button = addButton(toQString(buttonDescription.caption),
                                         faceOf(buttonDescription), geometryOf(buttonDescription));
        button->setObjectName(QString::fromStdString(buttonDescription.name));
        connect(button, &WindowButton::clicked, this, [this, clicked = handler] { run(clicked); });
    }

    // Quitting closes the window as its close button does. Ctrl+Q does so even where the
    // platform binds quitting to another key or to none (Qt's offscreen and Windows-like themes).
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    const QKeySequence controlQ(Qt::CTRL | Qt::Key_Q);
    if (!quitKeys.contains(controlQ)) {
        quitKeys.append(controlQ);
    }
    auto* quit = new QShortcut(this);
    quit->setKeys(quitKeys);
    connect(quit, &QShortcut::activated, this, &QWindow::close);

    if (const int opening = largestFittingZoom(zoom); opening != form::zoom::normal) {
        applyZoom(opening);
    }
}

FormWindow::~FormWindow()
{
    delete m_errorReport;
}

QAccessibleInterface* FormWindow::createAccessibleInterface()
{
    return makeFormWindowAccessible(*this);
}

void FormWindow::run(const form::ClickHandler& handler)
{
    try {
        handler(m_printArea.surface());
    } catch (const runtime::RuntimeError& error) {
        showNewText();
        report(error);
        return;
    }
    showNewText();
}

void FormWindow::showNewText()
{
    // At once rather than on the next turn of the event loop, and whatever else waits to be
    // drawn (a button's face let go) in the same drawing. Text under a button never shows, and
    // a button drawn again for nothing would cost a wait on the X server.
    draw({}, m_printArea.takeNewTextRegion() - buttonsRegion());
    m_screenReaderText.announceNewText();
    m_pressAnnouncement.announce();
}

void FormWindow::report(const runtime::RuntimeError& error)
{
    const QString message = QString::fromUtf8(error.what());
    writeErrorLine(message);
    m_errorReport =
        new MessageWindow(title(), message, QStringLiteral("Программа будет закрыта."), this);
    m_errorReport->setObjectName(QStringLiteral("runtimeErrorReport"));
    connect(m_errorReport, &MessageWindow::finished, this, [this] {
        m_errorReport->deleteLater();
        m_errorReport = nullptr;
        emit endRequested(form::exitStatus::runtimeError);
    });
    m_errorReport->show();
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == idleEvent) {
        useIdleTime();
        return true;
    }
    return DrawnWindow::event(event);
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::HelpContents)) {
        openHandbook(form::handbook::Topic::exercise);
        event->accept();
        return;
    }
    if (const std::optional<ZoomChange> change = zoomChangeOf(*event)) {
        changeZoom(*change);
        event->accept();
        return;
    }
    DrawnWindow::keyPressEvent(event);
}

void FormWindow::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & ~Qt::ShiftModifier) != Qt::ControlModifier) {
        m_wheelTurned = 0;
        event->ignore();
        return;
    }
    event->accept();
    m_wheelTurned += event->angleDelta().y();
    while (m_wheelTurned >= wheelNotch) {
        m_wheelTurned -= wheelNotch;
        changeZoom(ZoomChange::larger);
    }
    while (m_wheelTurned <= -wheelNotch) {
        m_wheelTurned += wheelNotch;
        changeZoom(ZoomChange::smaller);
    }
}

bool FormWindow::fitsScreen(int percent) const
{
    const QScreen* on = screen();
    if (on == nullptr) {
        return true;
    }
    // Known once the window manager has framed the window; nothing before.
    const QMargins frame = frameMargins();
    const QSize needed(
        form::zoom::scaled(m_normalSize.width(), percent) + frame.left() + frame.right(),
        form::zoom::scaled(m_normalSize.height(), percent) + frame.top() + frame.bottom());
    const QSize available = on->availableGeometry().size();
    return needed.width() <= available.width() && needed.height() <= available.height();
}

int FormWindow::largestFittingZoom(int wanted) const
{
    return form::zoom::largestFitting(wanted, [this](int step) { return fitsScreen(step); });
}

void FormWindow::changeZoom(ZoomChange change)
{
    using form::zoom::Refusal;
    std::optional<int> next;
    Refusal refusal = Refusal::largest;
    switch (change) {
    case ZoomChange::larger:
        next = form::zoom::stepAbove(zoom());
        if (next && !fitsScreen(*next)) {
            next.reset();
            refusal = Refusal::doesNotFit;
        }
        break;
    case ZoomChange::smaller:
        next = form::zoom::stepBelow(zoom());
        refusal = Refusal::smallest;
        break;
    case ZoomChange::normal:
        next = form::zoom::normal;
        break;
    }
    if (!next) {
        m_pressAnnouncement.say(toQString(form::zoom::refusalText(zoom(), refusal)));
        return;
    }
    if (*next != zoom()) {
        applyZoom(*next);
        emit zoomChanged(*next);
    }
    m_pressAnnouncement.say(toQString(form::zoom::announcement(*next)));
}

void FormWindow::applyZoom(int percent)
{
    const int from = zoom();
    setZoom(percent);
    m_printArea.setZoom(percent);
    setMaximumHeight(form::zoom::scaled(form::tallestClientHeight, percent));
    QSize wanted(rezoomed(width(), m_normalSize.width(), from, percent),
                 rezoomed(height(), m_normalSize.height(), from, percent));
    const QScreen* on = screen();
    if (on == nullptr) {
        resize(wanted);
        return;
    }
    // A window the user made larger than the description's may still grow past the screen: it
    // stops at the screen's edges.
    const QRect available = on->availableGeometry();
    const QMargins frame = frameMargins();
    wanted = wanted.boundedTo(available.size().shrunkBy(frame));
    resize(wanted);
    if (isVisible()) {
        const QRect framed(framePosition(), wanted.grownBy(frame));
        const QPoint inside(
            std::max(available.left(),
                     std::min(framed.left(), available.right() + 1 - framed.width())),
            std::max(available.top(),
                     std::min(framed.top(), available.bottom() + 1 - framed.height())));
        if (inside != framed.topLeft()) {
            setFramePosition(inside);
        }
    }
}

void FormWindow::paintBackground(QPainter& painter, const QRect& bounds)
{
    painter.fillRect(bounds, toQColor(defaults::backgroundColor));
    m_printArea.paint(painter, bounds);
}

void FormWindow::paintOver(QPainter& painter)
{
    // The backing store holds what is on screen, paper and earlier text alike: the new text is
    // drawn over it as it was printed over it, which is the whole change.
    m_printArea.paintNewText(painter);
}

void FormWindow::drewUnasked()
{
    // A drawing of more than the window asked for leaves Qt a wait on the server for later.
    if (!m_idleTimeAsked) {
        m_idleTimeAsked = true;
        QCoreApplication::postEvent(this, new QEvent(idleEvent), Qt::LowEventPriority);
    }
}

void FormWindow::useIdleTime()
{
    m_idleTimeAsked = false;
    if (!m_settledIn) {
        m_settledIn = true;
        settleIn();
    }
    meetTheServerNow();
}

void FormWindow::settleIn()
{
    // Reading the icon costs a few per cent of start-up, and a window manager takes a changed
    // icon as readily as a first one.
    setIcon(defaults::programIcon());
    // The frame is known only now: with it the window may be too large for its screen after all.
    if (const int fitting = largestFittingZoom(zoom()); fitting != zoom()) {
        applyZoom(fitting);
    }
    startTellingScreenReaders();
    for (const form::PrintPreview& preview : m_previews) {
        m_printArea.prepare(preview.font, preview.values,
                            devicePixelRatio() * zoom() / form::zoom::normal);
    }
}

void FormWindow::meetTheServerNow()
{
    // Qt's X11 backing store puts drawn pixels to the X server from shared memory, and before
    // it draws over any it has put since it last heard from the server, it waits for the
    // server to answer (a round trip), lest the server read half-drawn pixels. After a drawing
    // of the whole window the next press would wait so; a drawing of one pixel waits now
    // instead, in the corner text is least likely to reach.
    draw(QRect(width() - 1, height() - 1, 1, 1));
}

} // namespace window
