#include "FormWindow.h"

#include "Accessibility.h"
#include "ErrorReport.h"
#include "form/ExitStatus.h"
#include "QtConversions.h"
#include "WindowDefaults.h"
#include "form/FormDescription.h"
#include "form/WindowLook.h"
#include "runtime/RuntimeError.h"

#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QtMath>

namespace window {
namespace {

using form::ButtonDescription;
using form::ButtonStyle;
using form::StartUpPosition;
using form::twipsToPixels;

// A graphical button's face is flat in its back colour whatever the Qt style, so the look is
// the style sheet's. Pressing darkens the face and sinks the border; focus thickens the border
// in the focus colour.
// QColor::darker factors, in percent (see form/WindowLook.h).
constexpr int borderDarkness = form::look::borderDarkness;
constexpr int pressedDarkness = form::look::pressedDarkness;

QString graphicalFace(QColor face)
{
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 0; padding: 0; }"
                          "QPushButton:focus { border: 2px solid %4; }"
                          "QPushButton:pressed { background-color: %5; border-style: inset; }")
        .arg(face.name(), toQColor(defaults::textColor).name(),
             face.darker(borderDarkness).name(), toQColor(defaults::focusColor).name(),
             face.darker(pressedDarkness).name());
}

QPushButton* makeButton(const ButtonDescription& description, QWidget* window)
{
    auto* button = new QPushButton(toQString(description.caption), window);
    button->setObjectName(QString::fromStdString(description.name));
    button->setAccessibleName(button->text());
    button->setGeometry(twipsToPixels(description.left), twipsToPixels(description.top),
                        twipsToPixels(description.width), twipsToPixels(description.height));
    button->setFocusPolicy(Qt::StrongFocus);
    // Enter and Return press the focused button, as Space does, outside dialogs too.
    button->setAutoDefault(true);
    switch (description.style) {
    case ButtonStyle::Standard:
        break;
    case ButtonStyle::Graphical:
        button->setStyleSheet(graphicalFace(toQColor(description.backColor)));
        break;
    }
    return button;
}

} // namespace

FormWindow::FormWindow(const form::FormDescription& description, const form::ClickHandlers& handlers,
                       QWidget* parent)
    : QWidget(parent)
    , m_printArea(defaults::face(), defaults::points, defaults::textColor)
    , m_screenReaderText(*this, m_printArea.surface())
{
    installAccessibleInterfaces();
    const form::WindowDescription& window = description.window;
    setObjectName(QString::fromStdString(window.name));
    setWindowTitle(toQString(window.caption));
    setWindowIcon(defaults::programIcon());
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
        update(m_printArea.takeNewTextArea());
        m_screenReaderText.announceNewText();
        report(error);
        return;
    }
    update(m_printArea.takeNewTextArea());
    m_screenReaderText.announceNewText();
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

void FormWindow::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    if (m_printedPixels.size() != pixels || m_printedPixels.devicePixelRatio() != ratio) {
        m_printedPixels = QImage(pixels, QImage::Format_RGB32);
        m_printedPixels.setDevicePixelRatio(ratio);
        m_printedPixels.fill(toQColor(defaults::backgroundColor));
        m_drawnRuns = 0;
    }
    const std::size_t keptRuns = m_printArea.surface().runs().size();
    if (m_drawnRuns < keptRuns) {
        QPainter printed(&m_printedPixels);
        m_printArea.paint(printed, rect(), m_drawnRuns);
        m_drawnRuns = keptRuns;
    }
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.drawImage(exposed.topLeft(), m_printedPixels,
                      QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio));
}

} // namespace window
