#include <window/widgets/FormWindow.h>

#include <window/widgets/Accessibility.h>
#include <window/widgets/ErrorReport.h>
#include <window/widgets/FormButton.h>
#include <window/widgets/PrintArea.h>
#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <form/ExitStatus.h>
#include <form/FormDescription.h>
#include <runtime/RuntimeError.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace window {
namespace {

using form::ButtonDescription;
using form::ButtonStyle;
using form::StartUpPosition;
using form::twipsToPixels;

// Posted after a painting the window did not ask for (the first, an expose, a resize), at low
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

// Each edge scaled, rather than the size: a button then ends where the scaled description says,
// whatever the rounding.
QRect zoomed(const QRect& normal, int percent)
{
    using form::zoom::scaled;
    return {QPoint(scaled(normal.left(), percent), scaled(normal.top(), percent)),
            QPoint(scaled(normal.left() + normal.width(), percent) - 1,
                   scaled(normal.top() + normal.height(), percent) - 1)};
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
        return FormWindow::ZoomChange::Larger;
    case Qt::Key_Minus:
        return FormWindow::ZoomChange::Smaller;
    case Qt::Key_0:
        return FormWindow::ZoomChange::Normal;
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
    : m_printArea(new PrintArea(defaults::face(), defaults::points, defaults::textColor, this))
    , m_normalFont(defaults::font())
    , m_pressAnnouncement(*this, m_printArea->surface())
{
    installAccessibleInterfaces();
    const form::WindowDescription& window = description.window;
    setObjectName(QString::fromStdString(window.name));
    setWindowTitle(toQString(window.caption));
    setFont(m_normalFont);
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
    m_printArea->setGeometry(rect());
    m_printArea->installEventFilter(this);
    connect(m_printArea, &PrintArea::paintedUnasked, this, &FormWindow::askForIdleTime);

    // Buttons come in tab order, so making them in turn makes that the focus chain.
    for (const ButtonDescription& buttonDescription : description.buttons) {
        const form::ClickHandler& handler = form::clickHandlerOf(buttonDescription, handlers);
        m_previews.push_back(handler.preview());
        auto* button =
            new FormButton(toQString(buttonDescription.caption), faceOf(buttonDescription), this);
        button->setObjectName(QString::fromStdString(buttonDescription.name));
        button->installEventFilter(this);
        const QRect normal = geometryOf(buttonDescription);
        button->setGeometry(normal);
        m_placedButtons.push_back({button, normal});
        m_buttons.push_back(button);
        connect(button, &FormButton::clicked, this, [this, clicked = handler] { run(clicked); });
    }
    if (!m_buttons.empty()) {
        m_buttons.front()->setFocus();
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
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    if (const int opening = largestFittingZoom(zoom); opening != form::zoom::normal) {
        applyZoom(opening);
    }
}

// The report, a child of the window, goes with it.
FormWindow::~FormWindow() = default;

form::PrintedText& FormWindow::printSurface()
{
    return m_printArea->surface();
}

QRegion FormWindow::buttonsRegion() const
{
    QRegion region;
    for (const FormButton* button : m_buttons) {
        region += button->geometry();
    }
    return region;
}

void FormWindow::run(const form::ClickHandler& handler)
{
    try {
        handler(m_printArea->surface());
    } catch (const runtime::RuntimeError& error) {
        showNewText();
        report(error);
        return;
    }
    showNewText();
}

void FormWindow::showNewText()
{
    // At once rather than on the next turn of the event loop. Text under a button never shows,
    // and a button drawn again for nothing would cost a wait on the X server.
    m_printArea->paintNow(m_printArea->takeNewTextRegion() - buttonsRegion());
    m_printArea->announceNewText();
    m_pressAnnouncement.announce();
}

void FormWindow::report(const runtime::RuntimeError& error)
{
    const QString message = QString::fromUtf8(error.what());
    ErrorReport::writeLine(message);
    m_errorReport = new ErrorReport(windowTitle(), message,
                                    QStringLiteral("Программа будет закрыта."), m_zoom, this);
    m_errorReport->setObjectName(QStringLiteral("runtimeErrorReport"));
    connect(m_errorReport, &QDialog::finished, this, [this] {
        m_errorReport->deleteLater();
        m_errorReport = nullptr;
        emit endRequested(form::exitStatus::runtimeError);
    });
    m_errorReport->open();
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == idleEvent) {
        useIdleTime();
        return true;
    }
    return QWidget::event(event);
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<ZoomChange> change = zoomChangeOf(*event)) {
        changeZoom(*change);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        turnWheel(*wheel);
        return wheel->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::wheelEvent(QWheelEvent* event)
{
    turnWheel(*event);
}

void FormWindow::turnWheel(QWheelEvent& event)
{
    if ((event.modifiers() & ~Qt::ShiftModifier) != Qt::ControlModifier) {
        m_wheelTurned = 0;
        event.ignore();
        return;
    }
    event.accept();
    m_wheelTurned += event.angleDelta().y();
    while (m_wheelTurned >= wheelNotch) {
        m_wheelTurned -= wheelNotch;
        changeZoom(ZoomChange::Larger);
    }
    while (m_wheelTurned <= -wheelNotch) {
        m_wheelTurned += wheelNotch;
        changeZoom(ZoomChange::Smaller);
    }
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_printArea->setGeometry(rect());
}

bool FormWindow::fitsScreen(int percent) const
{
    const QScreen* on = screen();
    if (on == nullptr) {
        return true;
    }
    // Known once the window manager has framed the window; nothing before.
    const QWindow* handle = windowHandle();
    const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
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
    case ZoomChange::Larger:
        next = form::zoom::stepAbove(m_zoom);
        if (next && !fitsScreen(*next)) {
            next.reset();
            refusal = Refusal::doesNotFit;
        }
        break;
    case ZoomChange::Smaller:
        next = form::zoom::stepBelow(m_zoom);
        refusal = Refusal::smallest;
        break;
    case ZoomChange::Normal:
        next = form::zoom::normal;
        break;
    }
    if (!next) {
        m_pressAnnouncement.say(toQString(form::zoom::refusalText(m_zoom, refusal)));
        return;
    }
    if (*next != m_zoom) {
        applyZoom(*next);
        emit zoomChanged(*next);
    }
    m_pressAnnouncement.say(toQString(form::zoom::announcement(*next)));
}

void FormWindow::applyZoom(int percent)
{
    const int from = m_zoom;
    m_zoom = percent;
    // The face itself at the larger size, not its 100 % glyphs enlarged.
    QFont zoomedFont = m_normalFont;
    zoomedFont.setPointSizeF(m_normalFont.pointSizeF() * percent / form::zoom::normal);
    setFont(zoomedFont);
    for (const PlacedButton& placed : m_placedButtons) {
        placed.button->setGeometry(zoomed(placed.normalGeometry, percent));
        placed.button->setZoom(percent);
    }
    m_printArea->setZoom(percent);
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
    const QWindow* handle = windowHandle();
    const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
    wanted = wanted.boundedTo(available.size().shrunkBy(frame));
    resize(wanted);
    if (isVisible()) {
        const QRect framed(pos(), wanted.grownBy(frame));
        const QPoint inside(
            std::max(available.left(),
                     std::min(framed.left(), available.right() + 1 - framed.width())),
            std::max(available.top(),
                     std::min(framed.top(), available.bottom() + 1 - framed.height())));
        if (inside != framed.topLeft()) {
            move(inside);
        }
    }
}

void FormWindow::askForIdleTime()
{
    // A painting of more than the window asked for leaves Qt a wait on the server for later.
    if (!m_idleTimeAsked) {
        m_idleTimeAsked = true;
        QCoreApplication::postEvent(this, new QEvent(idleEvent), Qt::LowEventPriority);
    }
}

void FormWindow::useIdleTime()
{
    m_idleTimeAsked = false;
    if (!m_startedUp) {
        m_startedUp = true;
        finishStartingUp();
    }
    waitForTheServerNow();
}

void FormWindow::finishStartingUp()
{
    // Reading the icon costs a few per cent of start-up, and a window manager takes a changed
    // icon as readily as a first one.
    setWindowIcon(defaults::programIcon());
    // The frame is known only now: with it the window may be too large for its screen after all.
    if (const int fitting = largestFittingZoom(m_zoom); fitting != m_zoom) {
        applyZoom(fitting);
    }
    for (const form::PrintPreview& preview : m_previews) {
        m_printArea->prepare(preview.font, preview.values,
                             devicePixelRatio() * m_zoom / form::zoom::normal);
    }
}

void FormWindow::waitForTheServerNow()
{
    // Qt's X11 backing store puts drawn pixels to the X server from shared memory, and before
    // it draws over any it has put since it last heard from the server, it waits for the
    // server to answer (a round trip), lest the server read half-drawn pixels. After a drawing
    // of the whole window the next press would wait so; a drawing of one pixel waits now
    // instead, in the corner text is least likely to reach.
    m_printArea->paintNow(QRect(m_printArea->width() - 1, m_printArea->height() - 1, 1, 1));
}

} // namespace window
