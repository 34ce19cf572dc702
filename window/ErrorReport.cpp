#include "ErrorReport.h"

#include "WindowDefaults.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace window {

void writeErrorLine(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", defaults::programName, message.toUtf8().constData());
    std::fflush(stderr);
}

QMessageBox* makeErrorBox(const QString& title, const QString& message, QWidget* parent)
{
    auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("Закрыть"));
    return box;
}

} // namespace window
