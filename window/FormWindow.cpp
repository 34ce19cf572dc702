#include "FormWindow.h"

#include "Accessibility.h"
#include "ErrorReport.h"
#include "GraphicalButton.h"
#include "QtConversions.h"
#include "WindowDefaults.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"
#include "form/WindowLook.h"
#include "runtime/RuntimeError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>

namespace window {
namespace {

using form::ButtonDescription;
using form::ButtonStyle;
using form::StartUpPosition;
using form::twipsToPixels;

// Posted after a paint the window did not ask for (the first, an expose, a resize), at low
// priority: after whatever painting and input is already waiting.
const QEvent::Type idleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QPushButton* makeButton(const ButtonDescription& description, QWidget* window)
{
    const QString caption = toQString(description.caption);
    QPushButton* button = nullptr;
    switch (description.style) {
    case ButtonStyle::Standard:
        button = new QPushButton(caption, window);
        break;
    case ButtonStyle::Graphical:
        button = new GraphicalButton(caption, toQColor(description.backColor), window);
        break;
    }
    button->setObjectName(QString::fromStdString(description.name));
    button->setAccessibleName(button->text());
    button->setGeometry(twipsToPixels(description.left), twipsToPixels(description.top),
                        twipsToPixels(description.width), twipsToPixels(description.height));
    button->setFocusPolicy(Qt::StrongFocus);
    // Enter and Return press the focused button, as Space does, outside dialogs too.
    button->setAutoDefault(true);
    return button;
}

} // namespace

FormWindow::FormWindow(const form::FormDescription& description,
                       const form::ClickHandlers& handlers, QWidget* parent)
    : QWidget(parent)
    , m_printArea(defaults::face(), defaults::points, defaults::textColor)
    , m_screenReaderText(*this, m_printArea.surface())
    , m_pressAnnouncement(*this, m_printArea.surface())
{
    installAccessibleInterfaces();
    const form::WindowDescription& window = description.window;
    setObjectName(QString::fromStdString(window.name));
    setWindowTitle(toQString(window.caption));
    setFont(defaults::font());
    setAttribute(Qt::WA_OpaquePaintEvent);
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

    // Buttons come in tab order, so creating them in turn makes that the focus chain.
    for (const ButtonDescription& buttonDescription : description.buttons) {
        const form::ClickHandler& handler = form::clickHandlerOf(buttonDescription, handlers);
        m_previews.push_back(handler.preview());
        QPushButton* button = makeButton(buttonDescription, this);
        connect(button, &QPushButton::clicked, this, [this, clicked = handler] { run(clicked); });
        if (&buttonDescription == &description.buttons.front()) {
            button->setFocus();
        }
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
    // At once rather than on the next turn of the event loop: nothing else is drawn first, and
    // whatever else is waiting to be drawn (a button's face let go) comes in the same paint.
    // Text under a button never shows, and a button repainted for nothing would cost a paint
    // and a wait on the X server.
    const QRegion newText = m_printArea.takeNewTextRegion() - childrenRegion();
    const QScopedValueRollback ownRepaint(m_ownRepaint, newText);
    const QScopedValueRollback addingNewText(m_addingNewText, true);
    repaint(newText);
    m_screenReaderText.announceNewText();
    m_pressAnnouncement.announce();
}

void FormWindow::report(const runtime::RuntimeError& error)
{
    const QString message = QString::fromUtf8(error.what());
    writeErrorLine(message);
    QMessageBox* box = makeErrorBox(windowTitle(), message, this);
    box->setObjectName(QStringLiteral("runtimeErrorReport"));
    box->setInformativeText(QStringLiteral("Программа будет закрыта."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this,
            [this] { emit endRequested(form::exitStatus::runtimeError); });
    box->open();
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == idleEvent) {
        useIdleTime();
        return true;
    }
    return QWidget::event(event);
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
    setWindowIcon(defaults::programIcon());
    for (const form::PrintPreview& preview : m_previews) {
        m_printArea.prepare(preview.font, preview.values, devicePixelRatioF());
    }
}

void FormWindow::meetTheServerNow()
{
    // Qt's X11 backing store puts painted pixels to the X server from shared memory, and before
    // it paints over any it has put since it last heard from the server, it waits for the
    // server to answer (a round trip), lest the server read half-painted pixels. After a paint
    // of the whole window the next press would wait so; a paint of one pixel waits now instead,
    // in the corner text is least likely to reach.
    const QRegion corner(width() - 1, height() - 1, 1, 1);
    const QScopedValueRollback ownRepaint(m_ownRepaint, corner);
    repaint(corner);
}

void FormWindow::paintEvent(QPaintEvent* event)
{
    // Straight into the window's backing store: the text in the exposed area is all there is to
    // draw, and a window-sized image of our own to copy it from would double the memory.
    const QRect exposed = event->rect();
    QPainter painter(this);
    if (m_addingNewText && event->region() == m_ownRepaint) {
        // The backing store holds what is on screen, paper and earlier text alike: the new text
        // is drawn over it as it was printed over it, which is the whole change.
        m_printArea.paintNewText(painter);
        return;
    }
    painter.fillRect(exposed, toQColor(defaults::backgroundColor));
    m_printArea.paint(painter, exposed);
    // A paint of more than the window asked for leaves Qt a wait on the server for later.
    if (!m_idleTimeAsked && !(event->region() - m_ownRepaint).isEmpty()) {
        m_idleTimeAsked = true;
        QCoreApplication::postEvent(this, new QEvent(idleEvent), Qt::LowEventPriority);
    }
}

} // namespace window
