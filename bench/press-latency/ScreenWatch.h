#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace presslatency {

using Clock = std::chrono::steady_clock;

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] Area intersected(const Area& other) const;
};

// Watches an X screen from a connection and a thread of its own: every rectangle drawn
// anywhere on the screen (X Damage on the root window, one report per drawing request), every
// top-level window mapped or destroyed, and every answer to a ping. Each report is timed the
// moment it is read from the server, so the time stays right however long the measuring thread
// spends elsewhere, on its own round trips included. It only watches; it never draws or asks.
class ScreenWatch {
public:
    struct Report {
        enum class Kind { Drawn, Mapped, Destroyed, PingAnswered };
        Kind kind = Kind::Drawn;
        Clock::time_point at;
        Window window = 0; // Mapped, Destroyed, PingAnswered
        long serial = 0;   // PingAnswered: the serial the ping carried
        Area area;         // Drawn: in root coordinates
    };

    // Raises std::runtime_error when the display cannot be opened or lacks X Damage.
    explicit ScreenWatch(const char* displayName);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // The oldest report not yet taken, waiting for one until the deadline.
    std::optional<Report> next(Clock::time_point deadline);
    // Drops every report not yet taken.
    void discardPending();

private:
    void watch();

    Display* m_display = nullptr;
    int m_damageEventBase = 0;
    Atom m_protocols = 0;
    Atom m_ping = 0;
    int m_stopPipe[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Report> m_reports;
    std::thread m_thread;
};

} // namespace presslatency
