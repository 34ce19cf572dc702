/*
 * A thread of its own turns X events into timed reports and queues them for the measuring thread.
 * The constructor subscribes on the root window before it starts that thread, which from then on
 * is alone in using the connection until the destructor has joined it. Reports pass through one
 * mutex-guarded deque, in the order they were read: watch() appends batches, next() takes from the
 * front and discardPending() empties it.
 */
#include "ScreenWatch.h"

#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace presslatency {

Area Area::intersected(const Area& other) const
{
    // {0,0,10,10} with {8,4,5,5} gives {8,4,2,5}. Areas that do not meet get a width or height of
    // 0, so empty() holds for the result.
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

ScreenWatch::ScreenWatch(const char* displayName)
    : m_display(XOpenDisplay(displayName))
{
    if (m_display == nullptr) {
        throw std::runtime_error("cannot open the display");
    }
    int errorBase = 0;
    if (!XDamageQueryExtension(m_display, &m_damageEventBase, &errorBase)) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the X server has no Damage extension");
    }
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
    const Window root = DefaultRootWindow(m_display);
    // Answers to pings are sent to the root window for those that select one of these, as a
    // window manager does (Qt sends them with StructureNotify, others with SubstructureNotify).
    XSelectInput(m_display, root, SubstructureNotifyMask | StructureNotifyMask);
    // Raw rectangles need no acknowledgement: the server reports every drawing request as it is
    // carried out, after the pixels are in place, and damage on the root window includes all
    // that is drawn into the windows on it.
    XDamageCreate(m_display, root, XDamageReportRawRectangles);
    // The round trip makes sure the server has taken both subscriptions before the constructor
    // returns, so a program started afterwards cannot map its window unseen.
    XSync(m_display, False);
    if (pipe(m_stopPipe) != 0) {
        XCloseDisplay(m_display);
        throw std::runtime_error("cannot make a pipe");
    }
    m_thread = std::thread([this] { watch(); });
}

ScreenWatch::~ScreenWatch()
{
    // The byte wakes the thread from a poll that has no timeout. The pipe and the display stay
    // open until the join, as the thread uses both.
    const char stop = 0;
    (void)!write(m_stopPipe[1], &stop, 1);
    m_thread.join();
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
    XCloseDisplay(m_display);
}

void ScreenWatch::watch()
{
    pollfd watched[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    std::deque<Report> read;
    for (;;) {
        // Events already in Xlib's queue do not make the socket readable, so polling without this
        // check could sleep on them.
        if (XPending(m_display) == 0) {
            if (poll(watched, 2, -1) < 0) {
                continue;
            }
            if ((watched[1].revents & POLLIN) != 0) {
                return;
            }
            // Readable bytes need not hold a whole event.
            if (XEventsQueued(m_display, QueuedAfterReading) == 0) {
                continue;
            }
        }
        // Everything read at once arrived at once.
        const Clock::time_point at = Clock::now();
        // QueuedAlready leaves the socket alone, so later arrivals wait for the next turn and get
        // their own time.
        while (XEventsQueued(m_display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            Report report;
            report.at = at;
            if (event.type == m_damageEventBase + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                report.kind = Report::Kind::Drawn;
                report.area = {damage.area.x, damage.area.y, damage.area.width, damage.area.height};
            } else if (event.type == MapNotify) {
                report.kind = Report::Kind::Mapped;
                report.window = event.xmap.window;
            } else if (event.type == DestroyNotify) {
                report.kind = Report::Kind::Destroyed;
                report.window = event.xdestroywindow.window;
            } else if (event.type == ClientMessage && event.xclient.message_type == m_protocols &&
                       static_cast<Atom>(event.xclient.data.l[0]) == m_ping) {
                report.kind = Report::Kind::PingAnswered;
                report.serial = event.xclient.data.l[1];
                // The answer is addressed to the root window; the pinged window is in the data.
                report.window = static_cast<Window>(event.xclient.data.l[2]);
            } else {
                continue;
            }
            read.push_back(report);
        }
        if (!read.empty()) {
            const std::lock_guard lock(m_mutex);
            m_reports.insert(m_reports.end(), read.begin(), read.end());
            read.clear();
            m_arrived.notify_one();
        }
    }
}

std::optional<ScreenWatch::Report> ScreenWatch::next(Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // A deadline already past still yields a queued report, so callers can drain the queue without
    // waiting.
    if (!m_arrived.wait_until(lock, deadline, [this] { return !m_reports.empty(); })) {
        return std::nullopt;
    }
    Report report = m_reports.front();
    m_reports.pop_front();
    return report;
}

void ScreenWatch::discardPending()
{
    const std::lock_guard lock(m_mutex);
    m_reports.clear();
}

} // namespace presslatency
