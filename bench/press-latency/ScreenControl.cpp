#include "ScreenControl.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <thread>

namespace presslatency {

ScreenControl::ScreenControl(const char* displayName)
    : m_display(XOpenDisplay(displayName))
{
    if (m_display == nullptr) {
        throw std::runtime_error("cannot open the display");
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    const Visual* visual = DefaultVisual(m_display, DefaultScreen(m_display));
    const bool trueColor = DefaultDepth(m_display, DefaultScreen(m_display)) == 24 &&
                           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                           visual->blue_mask == 0xFF;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor) || !trueColor) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the X server needs XTest and a 24-bit true-colour screen");
    }
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
}

ScreenControl::~ScreenControl()
{
    XCloseDisplay(m_display);
}

int ScreenControl::screenWidth() const
{
    return DisplayWidth(m_display, DefaultScreen(m_display));
}

int ScreenControl::screenHeight() const
{
    return DisplayHeight(m_display, DefaultScreen(m_display));
}

Area ScreenControl::windowArea(Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Picture ScreenControl::picture(const Area& area)
{
    Picture result{area, {}};
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        throw std::runtime_error("cannot read the screen's pixels");
    }
    result.pixels.reserve(static_cast<std::size_t>(area.width) *
                          static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            result.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return result;
}

void ScreenControl::movePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSync(m_display, False);
}

Clock::time_point ScreenControl::click(int x, int y, std::chrono::milliseconds hold)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    if (hold.count() > 0) {
        XFlush(m_display);
        std::this_thread::sleep_for(hold);
    }
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    XFlush(m_display);
    return Clock::now();
}

Clock::time_point ScreenControl::key(KeySym key)
{
    const KeyCode code = XKeysymToKeycode(m_display, key);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
    return Clock::now();
}

void ScreenControl::queueClick(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
}

void ScreenControl::send()
{
    XFlush(m_display);
}

void ScreenControl::resize(Window window, int width, int height)
{
    XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
}

void ScreenControl::ping(Window window, long serial)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_ping);
    event.xclient.data.l[1] = serial;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

} // namespace presslatency
