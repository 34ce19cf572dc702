#include "ErrorReport.h"

#include "WindowDefaults.h"

#include <QFont>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace window {
namespace {

constexpr int messagePoints = 10;

} // namespace

void writeErrorLine(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", defaults::programName, message.toUtf8().constData());
    std::fflush(stderr);
}

QMessageBox* makeErrorBox(const QString& title, const QString& message, QWidget* parent)
{
    auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    // The program takes no font from the desktop, and Qt's own default of 9 pt is smaller than
    // any desktop's: the size GTK and KDE give their dialogs when nothing else is set.
    QFont font = box->font();
    font.setPointSize(messagePoints);
    box->setFont(font);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("Закрыть"));
    return box;
}

} // namespace window
