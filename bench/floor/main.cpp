// The floor a press is measured against: the program's window, button and output done the plain
// way, with Xlib and Xft and no toolkit. The button is a flat pale-yellow rectangle with its
// caption; releasing a press on it runs the same exercise, each text drawn onto the window the
// moment it is printed and flushed once at the end, and nothing redrawn when the window is
// covered. It is the reference, not a product: no focus, no keyboard, no pressed feedback.
#include "XftPrintSurface.h"
#include "exercise/ArrayExercise.h"
#include "exercise/ExerciseLook.h"
#include "runtime/ClockSeededRandomSource.h"
#include "runtime/RuntimeError.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// As the program's window: its client size, its button's place and look, its fonts.
constexpr unsigned windowWidth = 553;
constexpr unsigned windowHeight = 350;
// Ends at x = 537 and y = 337, inside the 553 by 350 window.
constexpr XRectangle button{416, 304, 121, 33};
constexpr unsigned long backgroundRgb = 0xF0F0F0;
constexpr unsigned long faceRgb = 0xFFFFC0;
constexpr unsigned long borderRgb = 0x969671; // the face darkened as the program darkens it
// Turns points into pixels: 10 points are 10 * 96 / 72, about 13.3 pixels.
constexpr double dotsPerInch = 96.0;
constexpr const char* title = "Работа с элементами массива";
constexpr const char* caption = "МАССИВ";

// Splits 0xRRGGBB into channels and widens each to the 16 bits X expects (0xC0 becomes 0xC0C0);
// the server then gives the pixel value for the default colormap.
unsigned long pixelOf(Display* display, unsigned long rgb)
{
    XColor color{};
    color.red = static_cast<unsigned short>(((rgb >> 16U) & 0xFFU) * 257U);
    color.green = static_cast<unsigned short>(((rgb >> 8U) & 0xFFU) * 257U);
    color.blue = static_cast<unsigned short>((rgb & 0xFFU) * 257U);
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &color);
    return color.pixel;
}

// The right and bottom edges are outside: x runs from 416 to 536 and y from 304 to 336, the same
// pixels drawButton fills.
bool onButton(int x, int y)
{
    return x >= button.x && x < button.x + button.width && y >= button.y &&
           y < button.y + button.height;
}

// Owns the window and what is needed to draw on it, but only borrows the display, which must
// outlive it. The constructor leaves the window mapped, and run then handles its events on the
// calling thread.
class FloorWindow {
public:
    explicit FloorWindow(Display* display)
        : m_display(display)
        , m_screen(DefaultScreen(display))
    {
        XSetWindowAttributes attributes{};
        // The server paints exposed areas in this colour by itself, so an Expose needs only the
        // button drawn again.
        attributes.background_pixel = pixelOf(display, backgroundRgb);
        // Close requests and pings arrive as ClientMessage, which has no mask bit to select.
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
        m_window = XCreateWindow(display, RootWindow(display, m_screen), 0, 0, windowWidth,
                                 windowHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWEventMask, &attributes);
        nameWindow();
        m_gc = XCreateGC(display, m_window, 0, nullptr);
        // Both colours are looked up once here, so drawing the button does not have to ask the
        // server for them again.
        m_face = pixelOf(display, faceRgb);
        m_border = pixelOf(display, borderRgb);
        m_captionFont =
            XftFontOpen(display, m_screen, XFT_FAMILY, XftTypeString, "Liberation Sans", XFT_SIZE,
                        XftTypeDouble, 10.0, XFT_DPI, XftTypeDouble, dotsPerInch, nullptr);
        m_captionDraw = XftDrawCreate(display, m_window, DefaultVisual(display, m_screen),
                                      DefaultColormap(display, m_screen));
        const XRenderColor black{0, 0, 0, 0xFFFF};
        XftColorAllocValue(display, DefaultVisual(display, m_screen),
                           DefaultColormap(display, m_screen), &black, &m_captionInk);
        m_surface = std::make_unique<floorbench::XftPrintSurface>(display, m_window, dotsPerInch);
        // A plain program opens the faces it draws with when it starts.
        m_surface->openFace(true, exercise::look::fontPoints);
        // Mapped last, when fonts and colours are ready, so the first Expose can be answered at
        // once.
        XMapWindow(display, m_window);
        XFlush(display);
    }

    ~FloorWindow()
    {
        // Must go before the window: its draw object belongs to m_window, and as a member it would
        // otherwise be destroyed only after this body.
        m_surface.reset();
        XftColorFree(m_display, DefaultVisual(m_display, m_screen),
                     DefaultColormap(m_display, m_screen), &m_captionInk);
        XftDrawDestroy(m_captionDraw);
        XftFontClose(m_display, m_captionFont);
        XFreeGC(m_display, m_gc);
        XDestroyWindow(m_display, m_window);
    }

    FloorWindow(const FloorWindow&) = delete;
    FloorWindow& operator=(const FloorWindow&) = delete;

    // Until the window is closed.
    int run()
    {
        runtime::ClockSeededRandomSource random;
        // A click counts only when the left button both goes down and comes up on the button.
        bool pressedOnButton = false;
        for (;;) {
            XEvent event;
            XNextEvent(m_display, &event);
            switch (event.type) {
            case Expose:
                // The count says how many Expose events of the same series still follow, so the
                // button is drawn once, on the last.
                if (event.xexpose.count == 0) {
                    drawButton();
                    XFlush(m_display);
                }
                break;
            case ButtonPress:
                // Assigned on every press, so pressing another mouse button while the left one is
                // held cancels the click.
                pressedOnButton =
                    event.xbutton.button == Button1 && onButton(event.xbutton.x, event.xbutton.y);
                break;
            case ButtonRelease:
                if (pressedOnButton && event.xbutton.button == Button1 &&
                    onButton(event.xbutton.x, event.xbutton.y)) {
                    try {
                        // Runs inside the event loop: further events wait in the queue until the
                        // exercise is done.
                        exercise::RunArrayExercise(*m_surface, random);
                    } catch (const runtime::RuntimeError& error) {
                        std::fprintf(stderr, "floor-window: %s\n", error.what());
                        // Leaves the loop, and main returns this as the exit status.
                        return 1;
                    }
                    XFlush(m_display);
                }
                // Cleared on any release, so each run needs a new press.
                pressedOnButton = false;
                break;
            case ClientMessage:
                if (!answer(event.xclient)) {
                    return 0;
                }
                break;
            default:
                break;
            }
        }
    }

private:
    void nameWindow()
    {
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        const auto* titleBytes = reinterpret_cast<const unsigned char*>(title);
        // Counts bytes, not letters, as a property of format 8 needs; a Cyrillic letter takes two
        // bytes in UTF-8.
        const int titleLength = static_cast<int>(std::strlen(title));
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False), utf8, 8,
                        PropModeReplace, titleBytes, titleLength);
        // The title is set under the older name as well, for window managers that do not read
        // _NET_WM_NAME.
        XChangeProperty(m_display, m_window, XA_WM_NAME, utf8, 8, PropModeReplace, titleBytes,
                        titleLength);
        // An array rather than a literal, because XClassHint takes pointers to non-const
        // characters.
        char windowClass[] = "floor-window";
        XClassHint hint{windowClass, windowClass};
        XSetClassHint(m_display, m_window, &hint);
        m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
        Atom protocols[] = {m_deleteWindow, m_ping};
        // With WM_DELETE_WINDOW registered, the window manager asks by message instead of cutting
        // the connection, so run can return and the destructors do their work.
        XSetWMProtocols(m_display, m_window, protocols, 2);
    }

    void drawButton()
    {
        // Face, border, caption: each is drawn over the one before, so the order matters.
        XSetForeground(m_display, m_gc, m_face);
        XFillRectangle(m_display, m_window, m_gc, button.x, button.y, button.width, button.height);
        XSetForeground(m_display, m_gc, m_border);
        // XDrawRectangle covers one pixel more than the size it is given, hence the minus one: the
        // border's last column is 536, still on the face.
        XDrawRectangle(m_display, m_window, m_gc, button.x, button.y, button.width - 1U,
                       button.height - 1U);
        const auto* text = reinterpret_cast<const FcChar8*>(caption);
        const int length = static_cast<int>(std::strlen(caption));
        XGlyphInfo extents{};
        XftTextExtentsUtf8(m_display, m_captionFont, text, length, &extents);
        // Centred by the advance: a caption 61 pixels wide would start at 416 + (121 - 61) / 2 =
        // 446.
        const int x = button.x + (button.width - extents.xOff) / 2;
        // Centres the font's full height, then goes down to the baseline: with ascent 12 and
        // descent 3 that is 304 + (33 - 15) / 2 + 12 = 325.
        const int baseline = button.y +
                             (button.height - m_captionFont->ascent - m_captionFont->descent) / 2 +
                             m_captionFont->ascent;
        XftDrawStringUtf8(m_captionDraw, &m_captionInk, m_captionFont, x, baseline, text, length);
    }

    // False when the window is to close. A ping is answered so that whoever pings knows every
    // event sent before it has been handled.
    bool answer(XClientMessageEvent message)
    {
        const auto protocol = static_cast<Atom>(message.data.l[0]);
        if (protocol == m_deleteWindow) {
            return false;
        }
        if (protocol == m_ping) {
            const Window root = RootWindow(m_display, m_screen);
            // A ping is answered by sending it back to the root window with only this field
            // changed, so the sender finds its own data again. The message is a copy; the event in
            // run stays as it was.
            message.window = root;
            XSendEvent(m_display, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                       reinterpret_cast<XEvent*>(&message));
            // Sent now, as run may still have queued events to handle before Xlib would flush by
            // itself.
            XFlush(m_display);
        }
        return true;
    }

    Display* m_display;
    int m_screen;
    Window m_window = 0;
    GC m_gc = nullptr;
    unsigned long m_face = 0;
    unsigned long m_border = 0;
    XftFont* m_captionFont = nullptr;
    XftDraw* m_captionDraw = nullptr;
    XftColor m_captionInk{};
    std::unique_ptr<floorbench::XftPrintSurface> m_surface;
    // Set by nameWindow and compared in answer.
    Atom m_deleteWindow = 0;
    Atom m_ping = 0;
};

} // namespace

int main()
{
    // Null takes the display named by the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "floor-window: cannot open the display\n");
        return 1;
    }
    int status = 0;
    {
        // The inner block destroys the window before XCloseDisplay, since its destructor still
        // makes requests on the display.
        FloorWindow window(display);
        status = window.run();
    }
    XCloseDisplay(display);
    return status;
}
