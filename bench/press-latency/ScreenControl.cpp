/*
 * Drives an X screen over one Xlib connection: sends input through XTest, reads pixels back, and
 * resizes and pings windows. A picture first goes through a shared memory segment that is kept
 * from one call to the next, and falls back to XGetImage whenever sharedImage returns null. Xlib
 * buffers requests, so the methods that return a time flush before they read the clock. ping and
 * mark build the same kind of client message, one for a window's owner and one for whoever listens
 * on the root window.
 */
#include "ScreenControl.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <cstddef>
#include <stdexcept>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>

namespace presslatency {
namespace {

// A server that cannot reach our segment (one in another IPC namespace) refuses to attach it.
bool attachRefused = false;

// Stands in for Xlib's default handler, which would end the process on an error; Xlib ignores the
// value returned.
int noteRefusal(Display* /*display*/, XErrorEvent* /*error*/)
{
    attachRefused = true;
    return 0;
}

} // namespace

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
    // These masks put red, green and blue where Picture wants them, so picture only has to mask a
    // pixel, not rearrange it.
    const bool trueColor = DefaultDepth(m_display, DefaultScreen(m_display)) == 24 &&
                           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                           visual->blue_mask == 0xFF;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor) || !trueColor) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        XCloseDisplay(m_display);
        throw std::runtime_error("the X server needs XTest and a 24-bit true-colour screen");
    }
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
    m_canShare = XShmQueryExtension(m_display) == True;
}

ScreenControl::~ScreenControl()
{
    releaseShared();
    XCloseDisplay(m_display);
}

// A non-zero m_sharedBytes means that a segment is attached at both ends. The server is told to
// detach, and the sync waits until it has, before the memory is unmapped here.
void ScreenControl::releaseShared()
{
    if (m_sharedBytes == 0) {
        return;
    }
    XShmDetach(m_display, &m_shared);
    XSync(m_display, False);
    shmdt(m_shared.shmaddr);
    m_sharedBytes = 0;
}

// The segment only grows: a 100 by 50 area needs 20000 bytes, and a later 40 by 40 one, needing
// 6400, reuses it. Failing to set the segment up clears m_canShare, so later calls go straight to
// the fallback; a failure to read one picture leaves it set for the next.
XImage* ScreenControl::sharedImage(const Area& area)
{
    if (!m_canShare) {
        return nullptr;
    }
    const int screen = DefaultScreen(m_display);
    const std::size_t needed =
        static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4;
    if (needed > m_sharedBytes) {
        releaseShared();
        // Marked for removal at once: it goes when both ends have let go, however this ends.
        m_shared.shmid = shmget(IPC_PRIVATE, needed, IPC_CREAT | 0600);
        if (m_shared.shmid < 0) {
            m_canShare = false;
            return nullptr;
        }
        m_shared.shmaddr = static_cast<char*>(shmat(m_shared.shmid, nullptr, 0));
        shmctl(m_shared.shmid, IPC_RMID, nullptr);
        if (m_shared.shmaddr == reinterpret_cast<char*>(-1)) {
            m_canShare = false;
            return nullptr;
        }
        m_shared.readOnly = False;
        attachRefused = false;
        const auto previousHandler = XSetErrorHandler(noteRefusal);
        XShmAttach(m_display, &m_shared);
        // A refusal arrives asynchronously, so the sync brings it in while noteRefusal is still
        // installed.
        XSync(m_display, False);
        XSetErrorHandler(previousHandler);
        if (attachRefused) {
            shmdt(m_shared.shmaddr);
            m_canShare = false;
            return nullptr;
        }
        // Set only once the server has attached, so releaseShared never detaches a segment the
        // server refused.
        m_sharedBytes = needed;
    }
    XImage* image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                                    static_cast<unsigned>(DefaultDepth(m_display, screen)), ZPixmap,
                                    m_shared.shmaddr, &m_shared, static_cast<unsigned>(area.width),
                                    static_cast<unsigned>(area.height));
    if (image == nullptr) {
        return nullptr;
    }
    // The image's rows may be padded beyond four bytes a pixel, so its real size is checked before
    // the server writes into the segment.
    if (static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(area.height) >
            m_sharedBytes ||
        XShmGetImage(m_display, DefaultRootWindow(m_display), image, area.x, area.y, AllPlanes) ==
            False) {
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

int ScreenControl::screenWidth() const
{
    return DisplayWidth(m_display, DefaultScreen(m_display));
}

int ScreenControl::screenHeight() const
{
    return DisplayHeight(m_display, DefaultScreen(m_display));
}

// The attributes give a position relative to the parent, which may be a window manager's frame, so
// the window's own origin is translated to the root instead.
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
    XImage* image = sharedImage(area);
    const bool shared = image != nullptr;
    if (!shared) {
        image = XGetImage(m_display, DefaultRootWindow(m_display), area.x, area.y,
                          static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                          AllPlanes, ZPixmap);
    }
    if (image == nullptr) {
        throw std::runtime_error("cannot read the screen's pixels");
    }
    result.pixels.reserve(static_cast<std::size_t>(area.width) *
                          static_cast<std::size_t>(area.height));
    // Pixels of 32 bits in this machine's byte order are copied a row at a time: a picture of a
    // whole window is then read in well under a millisecond, not several.
    const bool asInMemory =
        image->bits_per_pixel == 32 &&
        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < area.height; ++y) {
        if (asInMemory) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < area.width; ++x) {
                // Drops the unused top byte: 0xFF102030 becomes 0x102030.
                result.pixels.push_back(row[x] & 0xFFFFFFU);
            }
            continue;
        }
        for (int x = 0; x < area.width; ++x) {
            result.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    if (shared) {
        image->data = nullptr; // the segment's, kept for the next picture
    }
    XDestroyImage(image);
    return result;
}

void ScreenControl::movePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSync(m_display, False);
}

// Without a hold, motion, press and release leave in one flush. With one, the press is flushed
// before the sleep; otherwise it would wait in the buffer and reach the server together with the
// release.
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

// The events stay in Xlib's buffer, so several clicks can leave together; any other call here that
// flushes or syncs sends them too.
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

Clock::time_point ScreenControl::key(KeySym key)
{
    const KeyCode code = XKeysymToKeycode(m_display, key);
    // Xlib gives 0 for a keysym that no key carries.
    if (code == 0) {
        throw std::runtime_error("the X server's keyboard has no such key");
    }
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
    return Clock::now();
}

void ScreenControl::resize(Window window, int width, int height)
{
    XResizeWindow(m_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Waits until the server has processed the request; a window manager that intercepts it may
    // still apply it later.
    XSync(m_display, False);
}

// The serial travels where the ping protocol has a timestamp, which the owner sends back
// unchanged. With an empty event mask, the server delivers the message to the client that created
// the window.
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

// Serials count down from -1, then -2 and so on. The message is addressed to the root window with
// SubstructureNotifyMask, so it reaches the clients that selected those events there, and the
// flush sends it without waiting for a reply.
long ScreenControl::mark()
{
    const long serial = --m_lastMark;
    const Window root = DefaultRootWindow(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = m_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_ping);
    event.xclient.data.l[1] = serial;
    XSendEvent(m_display, root, False, SubstructureNotifyMask, &event);
    XFlush(m_display);
    return serial;
}

} // namespace presslatency
