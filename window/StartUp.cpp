#include "StartUp.h"

#include "ErrorReport.h"
#include "FormWindow.h"
#include "WindowDefaults.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"

#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace window {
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
                 defaults::programName, display.isEmpty() ? "не задан" : display.constData());
    std::fflush(stderr);
    std::_Exit(form::exitStatus::startUpFailed);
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
    writeErrorLine(message);
    QMessageBox* box = makeErrorBox(QString::fromLatin1(defaults::programName), message, nullptr);
    box->exec();
    delete box;
}

void warnIfDefaultFaceIsMissing()
{
    const QFontInfo resolved(defaults::font());
    if (resolved.family() != QLatin1String(defaults::family)) {
        std::fprintf(
            stderr, "%s: шрифт %s не установлен (пакет fonts-liberation2), вместо него: %s\n",
            defaults::programName, defaults::family, resolved.family().toUtf8().constData());
    }
}

} // namespace

int runProgram(int& argc, char** argv, std::string_view description,
               const form::ClickHandlers& handlers)
{
    passOnHandler = qInstallMessageHandler(startUpMessageHandler);
    QApplication application(argc, argv);
    passOnHeldMessages();
    QApplication::setApplicationName(QString::fromLatin1(defaults::programName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(defaults::programName));
    const int status = runProgramIn(application, description, handlers);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt 6.4's Wayland client can deadlock while it stops its event threads: the window is
        // gone, but the process never ends. Nothing is left to save once the event loop is over.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

int runProgramIn(QApplication& application, std::string_view description,
                 const form::ClickHandlers& handlers)
{
    warnIfDefaultFaceIsMissing();
    try {
        FormWindow window(form::parseFormDescription(description), handlers);
        QObject::connect(&window, &FormWindow::endRequested, &application, &QApplication::exit);
        window.show();
        return QApplication::exec();
    } catch (const form::DescriptionError& error) {
        reportStartUpFailure(QString::fromUtf8(error.what()));
        return form::exitStatus::startUpFailed;
    }
}

} // namespace window
