#pragma once

#include "ScreenWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace presslatency {

// Pixels of a screen area, 0xRRGGBB each, row by row.
struct Picture {
    Area area;
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) +
                      static_cast<std::size_t>(x)];
    }
};

// What the benchmark does to the screen, on a connection of its own: clicks and keys with XTest,
// reads pixels back, resizes and pings windows. Every request is sent at once, so a time taken
// right after a call is the time it left for the server. It does not watch: see ScreenWatch.
//
// Pixels come through shared memory where the server offers it: a picture of a whole window then
// takes a fraction of a millisecond rather than milliseconds through the socket, so that it can
// tell apart two paintings a millisecond apart.
class ScreenControl {
public:
    // Raises std::runtime_error when the display cannot be opened, lacks XTest or is not a
    // 24-bit true-colour screen.
    explicit ScreenControl(const char* displayName);
    ~ScreenControl();
    ScreenControl(const ScreenControl&) = delete;
    ScreenControl& operator=(const ScreenControl&) = delete;

    [[nodiscard]] int screenWidth() const;
    [[nodiscard]] int screenHeight() const;

    // The window's client area in root coordinates.
    [[nodiscard]] Area windowArea(Window window);
    [[nodiscard]] Picture picture(const Area& area);

    void movePointer(int x, int y);
    // Moves the pointer to x, y (nothing moves when it is there already), presses the first
    // button and releases it after `hold`. Returns when the release left for the server.
    Clock::time_point click(int x, int y,
                            std::chrono::milliseconds hold = std::chrono::milliseconds(0));
    // Queues a click without sending it; send() sends all that is queued.
    void queueClick(int x, int y);
    void send();
    // Presses the key and lets it go at once, one stroke to the window under the pointer.
    // Returns when both left for the server.
    Clock::time_point key(KeySym key);

    void resize(Window window, int width, int height);
    // Asks the window's owner to answer; ScreenWatch sees the answer with this serial.
    void ping(Window window, long serial);
    // Answers a ping itself, as no window was asked: ScreenWatch reports the answer, with the
    // serial returned (below zero, never a ping's), after every drawing the server did before
    // it. A mark in the order of the reports, where their times come too late to tell.
    long mark();

private:
    // The pixels of `area` into the shared segment, as an image that does not own them; null
    // when the server cannot share memory with us.
    XImage* sharedImage(const Area& area);
    void releaseShared();

    Display* m_display = nullptr;
    Atom m_protocols = 0;
    Atom m_ping = 0;
    long m_lastMark = 0;
    bool m_canShare = false;
    XShmSegmentInfo m_shared{};
    std::size_t m_sharedBytes = 0;
};

} // namespace presslatency
