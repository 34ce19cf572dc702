#include "FormWindow.h"

#include "ErrorReport.h"
#include "QtConversions.h"
#include "WindowButton.h"
#include "WindowDefaults.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"
#include "form/WindowLook.h"
#include "runtime/RuntimeError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QShortcut>

namespace window {
namespace {

using form::ButtonDescription;
using form::ButtonStyle;
using form::StartUpPosition;
using form::twipsToPixels;

// Posted after a drawing the window did not ask for (the first, an expose, a resize), at low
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

} // namespace

FormWindow::FormWindow(const form::FormDescription& description,
                       const form::ClickHandlers& handlers)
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
}

FormWindow::~FormWindow()
{
    delete m_errorReport;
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
    startTellingScreenReaders();
    for (const form::PrintPreview& preview : m_previews) {
        m_printArea.prepare(preview.font, preview.values, devicePixelRatio());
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
