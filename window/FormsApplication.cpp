#include "FormsApplication.h"

#include "ExitStatus.h"
#include "FormDescription.h"
#include "PlatformLook.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace forms {
namespace {

// While the application connects to its display, Qt's own messages are held back: if it cannot
// connect, Qt ends the process with a fatal message and an abort, and a user would see several
// lines of plugin advice and a core dump. We say it in one line and exit instead.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
QtMessageHandler passOnHandler = nullptr;

void startUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    if (type != QtFatalMsg) {
        heldMessages.emplace_back(type, message);
        return;
    }
    (void)context;
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr,
                 "%s: нет доступа к графическому дисплею (DISPLAY=%s): окно программы "
                 "открыть негде\n",
                 look::programName, display.isEmpty() ? "не задан" : display.constData());
    std::fflush(stderr);
    std::_Exit(exitStatus::startUpFailed);
}

void passOnHeldMessages()
{
    qInstallMessageHandler(passOnHandler);
    for (const auto& [type, message] : std::exchange(heldMessages, {})) {
        qt_message_output(type, QMessageLogContext(), message);
    }
}

void reportStartUpFailure(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", look::programName, message.toUtf8().constData());
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(look::programName), message,
                    QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Закрыть"));
    box.exec();
}

void warnIfDefaultFaceIsMissing()
{
    const QFontInfo resolved(look::defaultFont());
    if (resolved.family() != QLatin1String(look::defaultFamily)) {
        std::fprintf(
            stderr, "%s: шрифт %s не установлен (пакет fonts-liberation2), вместо него: %s\n",
            look::programName, look::defaultFamily, resolved.family().toUtf8().constData());
    }
}

} // namespace

std::string storedDescription()
{
    QFile file(QStringLiteral(":/forms/Form1.description"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

int runForms(int& argc, char** argv, std::string_view description, const ClickHandlers& handlers)
{
    passOnHandler = qInstallMessageHandler(startUpMessageHandler);
    QApplication application(argc, argv);
    passOnHeldMessages();
    QApplication::setApplicationName(QString::fromLatin1(look::programName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(look::programName));
    const int status = runFormsIn(application, description, handlers);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt 6.4's Wayland client can deadlock while it stops its event threads: the window is
        // gone, but the process never ends. Nothing is left to save once the event loop is over.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

int runFormsIn(QApplication& application, std::string_view description,
               const ClickHandlers& handlers)
{
    warnIfDefaultFaceIsMissing();
    try {
        FormWindow window(parseFormDescription(description), handlers);
        QObject::connect(&window, &FormWindow::endRequested, &application, &QApplication::exit);
        window.show();
        return QApplication::exec();
    } catch (const DescriptionError& error) {
        reportStartUpFailure(QString::fromUtf8(error.what()));
        return exitStatus::startUpFailed;
    }
}

} // namespace forms
