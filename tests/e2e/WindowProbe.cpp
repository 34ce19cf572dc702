// Looks at a real window on a real X server, as a user would: takes its picture, checks what it
// shows, and closes it the way a window manager's close button does. Used by the end-to-end
// test; any X client, not only ours, can be probed.
//
//   window-probe blank WINDOW          the client area shows no printed text yet
//   window-probe printed WINDOW PNG [ZOOM]
//                                      waits up to 10 s for one press's output, saves a screenshot;
//                                      with ZOOM (per cent), the output and the window zoomed
//   window-probe close WINDOW          asks the window to close (WM_DELETE_WINDOW)
//   window-probe button-centre [ZOOM]  where to click the first button, in client pixels
//   window-probe shows PNG X Y W H blank|printed
//                                      the client area at X, Y, W x H in a screenshot shows no
//                                      printed text yet, or one press's output (no display
//                                      needed: for screenshots a compositor took)
//   window-probe client-area PNG X Y W H
//                                      where the client area is in a screenshot, found inside
//                                      the window's frame at X, Y, W x H by its button's face:
//                                      "X Y W H", its size the description's

#include "form/FormDescription.h"
#include "form/StoredDescription.h"
#include "form/Zoom.h"

#include "PrintedOutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

QImage grab(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
        QImage::Format_RGB32);
}

int closeWindow(WId window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char* name) {
        const auto cookie =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    // A round trip, so the server has taken the message before this client goes away.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}

// Taken from the program's own description, so the click follows the button wherever it moves.
int printButtonCentre(int zoom)
{
    const form::ButtonDescription button =
        form::parseFormDescription(form::storedDescription()).buttons.front();
    std::printf("%d %d\n",
                form::zoom::scaled(form::twipsToPixels(button.left + button.width / 2), zoom),
                form::zoom::scaled(form::twipsToPixels(button.top + button.height / 2), zoom));
    return 0;
}

// What is wrong with a picture of the whole client area at `zoom`.
std::optional<const char*> zoomedProblem(const QImage& image, int zoom)
{
    if (zoom == form::zoom::normal) {
        return printedOutput::problem(image);
    }
    const form::WindowDescription window =
        form::parseFormDescription(form::storedDescription()).window;
    const QSize size(form::zoom::scaled(form::twipsToPixels(window.clientWidth), zoom),
                     form::zoom::scaled(form::twipsToPixels(window.clientHeight), zoom));
    if (image.size() != size) {
        return "the client area is not the description's at the zoom";
    }
    return printedOutput::problemAtZoom(image, zoom);
}

int checkScreenshot(char** argv)
{
    const QImage screenshot(QString::fromLocal8Bit(argv[2]));
    if (screenshot.isNull()) {
        std::fprintf(stderr, "no picture in %s\n", argv[2]);
        return 2;
    }
    const QRect area(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                     std::atoi(argv[6]));
    if (!screenshot.rect().contains(area)) {
        std::fprintf(stderr, "the client area lies outside the screenshot\n");
        return 2;
    }
    const QImage clientArea = screenshot.copy(area).convertToFormat(QImage::Format_RGB32);
    if (std::strcmp(argv[7], "blank") == 0) {
        if (!printedOutput::isBlank(clientArea)) {
            std::fprintf(stderr, "text is printed before the first press\n");
            return 1;
        }
        return 0;
    }
    if (const std::optional<const char*> problem = printedOutput::problem(clientArea)) {
        std::fprintf(stderr, "%s\n", *problem);
        return 1;
    }
    return 0;
}

// For a window that draws its own frame, the compositor knows only the frame; where the client
// area lies within it depends on the frame's style, so the button's face shows it.
int findClientArea(char** argv)
{
    const QImage screenshot(QString::fromLocal8Bit(argv[2]));
    const QRect frame =
        QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
            .intersected(screenshot.rect());
    const form::FormDescription description = form::parseFormDescription(form::storedDescription());
    const QRgb face = 0xFFFFC0; // the button's back colour, as the window tests hold it
    // Rows of the face above and below its caption are long runs of its colour; the window's
    // icon, which may hold the colour too, has none so long.
    constexpr int longRun = 60;
    QRect faceBounds;
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        int runStart = 0;
        int runLength = 0;
        for (int x = frame.left(); x <= frame.right() + 1; ++x) {
            if (x <= frame.right() && (screenshot.pixel(x, y) & 0xFFFFFFU) == face) {
                runStart = runLength == 0 ? x : runStart;
                ++runLength;
                continue;
            }
            if (runLength >= longRun) {
                faceBounds |= QRect(runStart, y, runLength, 1);
            }
            runLength = 0;
        }
    }
    if (faceBounds.isEmpty()) {
        std::fprintf(stderr, "no button face inside the frame\n");
        return 1;
    }
    const form::ButtonDescription& button = description.buttons.front();
    // The face's centre is the button's, whatever border is drawn around it.
    const int centreX = form::twipsToPixels(button.left) + form::twipsToPixels(button.width) / 2;
    const int centreY = form::twipsToPixels(button.top) + form::twipsToPixels(button.height) / 2;
    std::printf("%d %d %d %d\n", faceBounds.center().x() - centreX,
                faceBounds.center().y() - centreY,
                form::twipsToPixels(description.window.clientWidth),
                form::twipsToPixels(description.window.clientHeight));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "button-centre") == 0) {
        return printButtonCentre(argc == 3 ? std::atoi(argv[2]) : form::zoom::normal);
    }
    if (argc == 8 && std::strcmp(argv[1], "shows") == 0) {
        return checkScreenshot(argv);
    }
    if (argc == 7 && std::strcmp(argv[1], "client-area") == 0) {
        return findClientArea(argv);
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: window-probe blank|printed|close WINDOW [PNG]\n");
        return 2;
    }
    const WId window = arguments[2].toULong();
    const QString command = arguments[1];
    if (command == QLatin1String("close")) {
        return closeWindow(window);
    }
    if (command == QLatin1String("blank")) {
        const bool blank = printedOutput::isBlank(grab(window));
        if (!blank) {
            std::fprintf(stderr, "text is printed before the first press\n");
        }
        return blank ? 0 : 1;
    }
    if (command == QLatin1String("printed") && (arguments.size() == 4 || arguments.size() == 5)) {
        const int zoom = arguments.size() == 5 ? arguments[4].toInt() : form::zoom::normal;
        const QDeadlineTimer deadline(10'000);
        QImage image = grab(window);
        std::optional<const char*> problem = zoomedProblem(image, zoom);
        while (problem && !deadline.hasExpired()) {
            QThread::msleep(50);
            image = grab(window);
            problem = zoomedProblem(image, zoom);
        }
        image.save(arguments[3]);
        if (problem) {
            std::fprintf(stderr, "%s (screenshot: %s)\n", *problem, qPrintable(arguments[3]));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
