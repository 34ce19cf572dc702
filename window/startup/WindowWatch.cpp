#include <window/startup/WindowWatch.h>

#include <form/ExitStatus.h>

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>

#include <xcb/xcb.h>

namespace window {

WindowWatch::WindowWatch(const QWidget& window)
    : m_window(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowWatch::~WindowWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    (void)result;
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    constexpr std::uint8_t sentByAnotherClient = 0x80;
    if ((event->response_type & ~sentByAnotherClient) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    // Qt destroys its own windows only once the event loop has ended, so while it runs the
    // window's end comes from another client.
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Zero until the window exists on the server: winId() would make it.
    const WId window = m_window.internalWinId();
    if (window != 0 && destroyed->window == window) {
        QCoreApplication::exit(form::exitStatus::closed);
    }
    return false;
}

} // namespace window
