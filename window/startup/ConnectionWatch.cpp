#include <window/startup/ConnectionWatch.h>

#include <form/ExitStatus.h>
#include <window/widgets/ErrorReport.h>

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

namespace window {
namespace {

QtMessageHandler passOnHandler = nullptr;
// Set only while a watch lives, so that the handler never asks a connection that is gone.
std::atomic<xcb_connection_t*> watchedX11{nullptr};
std::atomic<bool> watchedWayland{false};

[[noreturn]] void endWithLostDisplay(const QString& what)
{
    ErrorReport::writeLine(what);
    std::_Exit(form::exitStatus::displayLost);
}

QString environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// The window is drawn by Qt's raster engine, never with OpenGL, but Qt's Wayland plugin probes
// EGL anyway and, on a machine without an EGL driver, says in English that it found none: noise
// about something the program does not use. Where EGL is not wanted (see SessionSettings.h),
// Qt says in two lines that it did not load the "none" it was asked for, and which it has.
bool isEglProbe(const QMessageLogContext& context, const QString& message)
{
    if (context.category == nullptr || qstrcmp(context.category, "qt.qpa.wayland") != 0) {
        return false;
    }
    if (message.startsWith(QLatin1String("EGL not available")) ||
        message.startsWith(QLatin1String("Failed to initialize EGL display"))) {
        return true;
    }
    return qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") == "none" &&
           (message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
            message.startsWith(QLatin1String("Available client buffer integrations")));
}

// Qt tells of a broken connection only in a message, just before it calls exit(1): the X11
// plugin when its event loop or the X library finds the connection in error, the Wayland plugin
// when the compositor's socket fails. For X the connection itself is asked, whatever the
// message says; Qt's Wayland plugin of 6.4 offers no such question.
void watchingMessageHandler(QtMsgType type, const QMessageLogContext& context,
                            const QString& message)
{
    if (xcb_connection_t* connection = watchedX11.load();
        connection != nullptr && xcb_connection_has_error(connection) != 0) {
        endWithLostDisplay(QStringLiteral("связь с X-сервером дисплея %1 оборвалась: сервер "
                                          "завершил работу или закрыл соединение программы")
                               .arg(environment("DISPLAY")));
    }
    if (watchedWayland.load() && message.startsWith(QLatin1String("The Wayland connection"))) {
        endWithLostDisplay(QStringLiteral("связь с композитором Wayland (WAYLAND_DISPLAY=%1) "
                                          "оборвалась: композитор завершил работу или закрыл "
                                          "соединение программы")
                               .arg(environment("WAYLAND_DISPLAY")));
    }
    if (isEglProbe(context, message)) {
        return;
    }
    if (passOnHandler != nullptr) {
        passOnHandler(type, context, message);
    }
}

} // namespace

ConnectionWatch::ConnectionWatch()
{
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        watchedX11 = x11->connection();
    }
    watchedWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    passOnHandler = qInstallMessageHandler(watchingMessageHandler);
}

ConnectionWatch::~ConnectionWatch()
{
    qInstallMessageHandler(passOnHandler);
    watchedX11 = nullptr;
    watchedWayland = false;
}

} // namespace window
