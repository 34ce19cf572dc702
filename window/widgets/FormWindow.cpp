#include <window/widgets/FormWindow.h>

#include <window/help/HandbookOpener.h>
#include <window/widgets/Accessibility.h>
#include <window/widgets/ErrorReport.h>
#include <window/widgets/FormButton.h>
#include <window/widgets/Keys.h>
#include <window/widgets/PrintArea.h>
#include <window/widgets/QtConversions.h>
#include <window/widgets/SteppingWindow.h>
#include <window/widgets/WindowDefaults.h>

#include <form/ExitStatus.h>
#include <form/FormDescription.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <initializer_list>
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
    , m_pressControl(m_printArea->surface())
    , m_pressAnnouncement(*this)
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
        // The first procedure that can be watched is the one F8 steps through.
        const bool stepped = !m_stepping && handler.canBeWatched();
        if (stepped) {
            m_stepping.emplace(m_pressControl, handler);
        }
        connect(button, &FormButton::clicked, this,
                [this, clicked = handler, stepped] { press(clicked, stepped); });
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

    if (const int openingZoom = m_zoomControl.fitTo(zoom, fits());
        openingZoom != form::zoom::normal) {
        applyZoom(openingZoom);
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

void FormWindow::press(const form::ClickHandler& handler, bool stepped)
{
    form::PressOutcome outcome;
    if (stepped) {
        outcome = m_stepping->press();
        showSteppingView();
    } else {
        if (m_stepping) {
            // A run half stepped is finished before another procedure prints under it.
            const form::StepOutcome rest = m_stepping->finish();
            if (rest.error) {
                showNewText();
                report(*rest.error);
                return;
            }
        }
        outcome = m_pressControl.press(handler);
    }
    showNewText();
    if (!outcome.speech.empty()) {
        m_pressAnnouncement.say(toQString(outcome.speech));
    }
    if (outcome.error) {
        report(*outcome.error);
    }
}

void FormWindow::step(AskedIn where)
{
    if (!m_stepping) {
        return;
    }
    m_stepping->stopShowing();
    takeStep(m_stepping->step(), where);
}

void FormWindow::finishStepping(AskedIn where)
{
    if (m_stepping && m_stepping->running()) {
        takeStep(m_stepping->finish(), where);
    }
}

void FormWindow::showStepping(bool on)
{
    if (!m_stepping) {
        return;
    }
    if (!on) {
        m_stepping->stopShowing();
        showSteppingView();
        return;
    }
    takeStep(m_stepping->startShowing(), AskedIn::SteppingWindow);
}

void FormWindow::takeStep(const form::StepOutcome& outcome, AskedIn where)
{
    showNewText();
    showSteppingView();
    if (!outcome.speech.empty()) {
        announcementIn(where).say(toQString(outcome.speech));
    }
    if (outcome.error) {
        report(*outcome.error);
        return;
    }
    if (m_stepping->showing()) {
        if (m_showingTimer == nullptr) {
            m_showingTimer = new QTimer(this);
            m_showingTimer->setSingleShot(true);
            connect(m_showingTimer, &QTimer::timeout, this, [this] {
                if (m_stepping->showing()) {
                    takeStep(m_stepping->showNext(), AskedIn::SteppingWindow);
                }
            });
        }
        m_showingTimer->start(m_stepping->paceMilliseconds());
    } else if (m_showingTimer != nullptr) {
        m_showingTimer->stop();
    }
}

void FormWindow::showSteppingView()
{
    if (m_steppingWindow == nullptr) {
        if (!m_stepping->running()) {
            return;
        }
        m_steppingWindow = new SteppingWindow(*this);
        connect(m_steppingWindow, &SteppingWindow::stepAsked, this,
                [this] { step(AskedIn::SteppingWindow); });
        connect(m_steppingWindow, &SteppingWindow::finishAsked, this,
                [this] { finishStepping(AskedIn::SteppingWindow); });
        connect(m_steppingWindow, &SteppingWindow::showingAsked, this, &FormWindow::showStepping);
        // Closed, the stepping window has no one listening in it any more.
        connect(m_steppingWindow, &SteppingWindow::closed, this,
                [this] { finishStepping(AskedIn::FormWindow); });
        const auto pace = [this](const std::u16string& said) {
            showSteppingView();
            announcementIn(AskedIn::SteppingWindow).say(toQString(said));
        };
        connect(m_steppingWindow, &SteppingWindow::slowerAsked, this,
                [this, pace] { pace(m_stepping->slower()); });
        connect(m_steppingWindow, &SteppingWindow::fasterAsked, this,
                [this, pace] { pace(m_stepping->faster()); });
    }
    m_steppingWindow->showView(m_stepping->view(), m_stepping->showing(),
                               toQString(m_stepping->paceText()));
    if (m_stepping->running() && !m_steppingWindow->isVisible()) {
        m_steppingWindow->adjustSize();
        m_steppingWindow->placeBesideOwner();
        m_steppingWindow->show();
    }
}

PressAnnouncement& FormWindow::announcementIn(AskedIn where)
{
    switch (where) {
    case AskedIn::FormWindow:
        break;
    case AskedIn::SteppingWindow:
        if (m_steppingWindow != nullptr) {
            return m_steppingWindow->announcement();
        }
        break;
    }
    return m_pressAnnouncement;
}

void FormWindow::showNewText()
{
    // At once rather than on the next turn of the event loop. Text under a button never shows,
    // and a button drawn again for nothing would cost a wait on the X server.
    m_printArea->paintNewTextNow(m_printArea->takeNewTextRegion() - buttonsRegion());
    m_printArea->announceNewText();
}

void FormWindow::report(const form::RunTimeErrorReport& error)
{
    const QString message = QString::fromStdString(error.message);
    ErrorReport::writeLine(message);
    m_errorReport =
        new ErrorReport(windowTitle(), message, toQString(form::programClosesNote), zoom(), this);
    m_errorReport->setObjectName(QStringLiteral("runtimeErrorReport"));
    connect(m_errorReport, &QDialog::finished, this, [this, status = error.exitStatus] {
        m_errorReport->deleteLater();
        m_errorReport = nullptr;
        emit endRequested(status);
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
    if (event->matches(QKeySequence::HelpContents)) {
        openHandbook(form::handbook::Topic::Exercise);
        event->accept();
        return;
    }
    if (const std::optional<form::ZoomChange> change = zoomChangeOf(*event)) {
        takeZoom(m_zoomControl.key({*change, event->isAutoRepeat()}, fits()));
        event->accept();
        return;
    }
    if (const std::optional<SteppingKey> key = steppingKeyOf(*event); key && m_stepping) {
        switch (*key) {
        case SteppingKey::Step:
            step(AskedIn::FormWindow);
            break;
        case SteppingKey::Finish:
            finishStepping(AskedIn::FormWindow);
            break;
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::keyReleaseEvent(QKeyEvent* event)
{
    // A zoom key's release is the zoom's too, and goes no further than its press did.
    if (zoomChangeOf(*event)) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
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
    const bool withControl = (event.modifiers() & ~Qt::ShiftModifier) == Qt::ControlModifier;
    const form::ZoomOutcome outcome =
        m_zoomControl.wheel({event.angleDelta().y(), withControl}, fits());
    event.setAccepted(outcome.taken);
    takeZoom(outcome);
}

void FormWindow::takeZoom(const form::ZoomOutcome& outcome)
{
    if (outcome.zoom) {
        applyZoom(*outcome.zoom);
        emit zoomChanged(*outcome.zoom);
    }
    if (!outcome.speech.empty()) {
        m_pressAnnouncement.say(toQString(outcome.speech));
    }
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_steppingWindow != nullptr) {
        // Hidden, not closed: closing it would finish the run first.
        m_steppingWindow->hide();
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

form::ZoomControl::Fits FormWindow::fits() const
{
    return [this](int percent) { return fitsScreen(percent); };
}

void FormWindow::applyZoom(int percent)
{
    const int from = m_laidOutZoom;
    m_laidOutZoom = percent;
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
    if (const int fitting = m_zoomControl.fitTo(zoom(), fits()); fitting != m_laidOutZoom) {
        applyZoom(fitting);
    }
    // What screen readers are told of a press, and what Qt tells them of a button pressed and
    // let go, asks for the accessible objects of the button, the text and the announcement,
    // whether or not a screen reader listens: made now, the first press pays no more for them
    // than the next.
    for (QObject* part : std::initializer_list<QObject*>{this, m_printArea, &m_pressAnnouncement}) {
        (void)QAccessible::queryAccessibleInterface(part);
    }
    for (FormButton* button : m_buttons) {
        (void)QAccessible::queryAccessibleInterface(button);
    }
    for (const form::PrintPreview& preview : m_previews) {
        m_printArea->prepare(preview.font, preview.values,
                             devicePixelRatio() * zoom() / form::zoom::normal);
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
