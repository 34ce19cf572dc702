#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

namespace window {

// Ends the event loop, as closing the window does, when another X client destroys the window
// (xdotool windowclose, a window manager gone wrong). Qt would go on running with no window at
// all, and nothing could end it but a signal.
//
// It watches one window for as long as both live; on other platforms it sees nothing.
class WindowWatch final : public QAbstractNativeEventFilter {
public:
    explicit WindowWatch(const QWidget& window);
    ~WindowWatch() override;

    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& m_window;
};

} // namespace window
