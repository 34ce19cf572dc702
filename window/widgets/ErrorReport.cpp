#include <window/widgets/ErrorReport.h>

#include <window/help/HandbookOpener.h>
#include <window/widgets/WindowDefaults.h>

#include <form/Zoom.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

#include <cstdio>

namespace window {
namespace {

// The size desktops give their dialogs' text when nothing else is set: the program takes no
// font from the desktop.
constexpr int messagePoints = 10;

} // namespace

void ErrorReport::writeLine(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", defaults::programName, message.toUtf8().constData());
    std::fflush(stderr);
}

ErrorReport::ErrorReport(const QString& title, const QString& message, const QString& consequence,
                         int zoom, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, title, message, QMessageBox::NoButton, parent)
    , m_zoom(zoom)
{
    QFont font = defaults::font();
    font.setPointSizeF(static_cast<qreal>(messagePoints) * zoom / form::zoom::normal);
    setFont(font);
    setInformativeText(consequence);
    // Plain text: a message never holds markup, and a character of it must not be taken for some.
    setTextFormat(Qt::PlainText);
    m_closeButton = addButton(QStringLiteral("Закрыть"), QMessageBox::RejectRole);
    setDefaultButton(static_cast<QPushButton*>(m_closeButton));
    setEscapeButton(m_closeButton);
    // Last among its children, as it is last on screen: the consequence's text is made after
    // the buttons, and a screen reader's review would meet the button before it.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        buttons->raise();
    }
    setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
}

void ErrorReport::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::HelpContents)) {
        openHandbook(form::handbook::Topic::Messages);
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

} // namespace window
