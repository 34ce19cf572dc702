// End-to-end timing of the program beside its two yardsticks, on a real X server: the plain
// Xlib + Xft floor and a bare Qt window with one button (and, if given, the same window on Qt
// Gui alone, for start-up and memory). Each is started in turn, interleaved,
// and watched with X Damage, which reports every drawing request the moment the server has
// carried it out:
//
//   start-up      from fork to the button's face on screen (its face colour and its caption);
//   first press   in a fresh process, from an XTest click on the button leaving for the server
//                 to the first drawing that puts the new red line on screen;
//   later presses the same, for the presses after it, while their text is still in sight;
//   memory        VmRSS once the window is up and the program has been idle a while;
//   and, to tell the toolkit's share of a press from the program's, the round trip of a
//   _NET_WM_PING through each program's event handling and the time from a click to the
//   button's first repaint (its pressed face).
//
// With --stepping, one program's stepped run instead, beside its own press (the Windows program
// under Wine with --wine): from F8 to the last pixel each step changes, in either window, the
// first F8 opening the stepping window; from «До конца» (a click where --finish-at says, else
// F5) to the last pixel of the whole block; and memory with the stepping window open.
//
// Optional: memory after many presses, and after the window is made large and small again.
// Run it through end-to-end.sh, which gives it an X server of its own; it never runs as a test.

#include "ChildProgram.h"
#include "ScreenControl.h"
#include "ScreenWatch.h"

#include <form/FormDescription.h>
#include <form/StoredDescription.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace presslatency {
namespace {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The client area and the button in it, as all three programs lay them out at 100 %: the
// program's own description's, read as the program reads it.
struct FormGeometry {
    int width = 0;
    int height = 0;
    Area button;
};

const FormGeometry& formGeometry()
{
    static const FormGeometry geometry = [] {
        const form::FormDescription description =
            form::parseFormDescription(form::storedDescription());
        const form::ButtonDescription& button = description.buttons.front();
        return FormGeometry{form::twipsToPixels(description.window.clientWidth),
                            form::twipsToPixels(description.window.clientHeight),
                            {form::twipsToPixels(button.left), form::twipsToPixels(button.top),
                             form::twipsToPixels(button.width), form::twipsToPixels(button.height)}};
    }();
    return geometry;
}

// A spot of the button's face that the caption never reaches.
constexpr int faceSpotX = 10;
constexpr int faceSpotY = 16;
constexpr std::uint32_t paleYellow = 0xFFFFC0;
// Solid glyph pixels of the red line are exactly red; anti-aliased edges are not counted.
constexpr std::uint32_t red = 0xFF0000;
constexpr int redPixelsForText = 6;
// How far below the earlier text the new red line can start, and how much room it needs.
constexpr int newLineBand = 64;
constexpr int lineRoom = 28;

struct Subject {
    std::string name;
    std::string path;
    bool paleYellowFace = false; // the bare Qt window's face is its style's
    bool prints = false;         // the bare Qt window's button does nothing
    bool pressedFace = false;    // the floor's button shows no press
};

struct Options {
    std::string ours;
    std::string bare;
    std::string floor;
    std::string gui; // optional: the same window on Qt Gui alone
    // Further builds of the program, by name, timed beside it (a change against its base).
    std::vector<std::pair<std::string, std::string>> alternatives;
    int starts = 9;
    int presses = 20;
    std::chrono::milliseconds idle{300};
    std::chrono::milliseconds gap{450};
    std::chrono::milliseconds hold{0};
    long memoryPresses = 0;
    int resizeWidth = 0;
    int resizeHeight = 0;
    bool timing = true;
    bool keepOutput = false;
    bool trace = false;
    // A stepped run's timing in this program, under Wine when `wine`.
    std::string stepping;
    bool wine = false;
    int steps = 40;
    std::optional<std::pair<int, int>> finishAt; // «До конца» in the stepping window's client
};

struct StartFigures {
    double startUpMs = 0;
    double residentMiB = 0;
    std::optional<double> firstPressMs;
    std::vector<double> laterPressMs;
    // From the click to the button's first repaint: the toolkit's own share of a press.
    std::optional<double> firstReactionMs;
    std::vector<double> laterReactionMs;
    // A ping's round trip through the program's X event handling, no drawing in it.
    std::vector<double> pingMs;
};

struct SteppingFigures {
    double startUpMs = 0;
    double residentMiB = 0;         // idle, before any step
    double residentSteppingMiB = 0; // idle again, the stepping window open, its run finished
    double laterPressMs = 0; // after the stepped run, in the same process
    double openMs = 0;                  // the first F8, to the stepping window painted
    std::vector<double> printingStepMs; // F8 to the last pixel of a step that printed
    std::vector<double> otherStepMs;    // F8 to the last pixel of a step that printed nothing
    double finishMs = 0;                // «До конца» to the last pixel of the whole block
};

struct PressTimes {
    double textMs = 0;
    std::optional<double> reactionMs;
};

[[noreturn]] void fail(const std::string& why)
{
    throw std::runtime_error(why);
}

int luminance(std::uint32_t rgb)
{
    const auto r = static_cast<int>((rgb >> 16U) & 0xFFU);
    const auto g = static_cast<int>((rgb >> 8U) & 0xFFU);
    const auto b = static_cast<int>(rgb & 0xFFU);
    return (r * 30 + g * 59 + b * 11) / 100;
}

Area offset(const Area& inWindow, const Area& client)
{
    return {client.x + inWindow.x, client.y + inWindow.y, inWindow.width, inWindow.height};
}

// The face in its colour and the caption on it: what the user sees as the button being there.
bool buttonPainted(const Picture& button, bool paleYellowFace)
{
    const std::uint32_t spot = button.at(faceSpotX, faceSpotY);
    if (paleYellowFace ? spot != paleYellow : luminance(spot) < 160) {
        return false;
    }
    int captionPixels = 0;
    for (int y = 5; y < button.area.height - 5; ++y) {
        for (int x = 20; x < button.area.width - 20; ++x) {
            captionPixels += luminance(button.at(x, y)) < 96 ? 1 : 0;
        }
    }
    return captionPixels >= 12;
}

int redPixels(const Picture& picture)
{
    return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), red));
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty()) {
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * fraction;
}

double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}

// Starts the programs one at a time and takes their figures. It holds no figures itself:
// each measurement returns what it found, and a failed one raises std::runtime_error.
class Bench {
public:
    Bench(ScreenWatch& watch, ScreenControl& control, const Options& options)
        : m_watch(watch)
        , m_control(control)
        , m_options(options)
    {
    }

    StartFigures measureStart(const Subject& subject)
    {
        Run run = start(subject);
        StartFigures figures;
        figures.startUpMs = Milliseconds(run.painted - run.forked).count();
        idle(run);
        figures.residentMiB = static_cast<double>(run.child->residentKiB()) / 1024.0;
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point sent = Clock::now();
            syncWith(run.window);
            figures.pingMs.push_back(Milliseconds(Clock::now() - sent).count());
        }
        measurePresses(subject, run, figures);
        stop(run);
        return figures;
    }

    // A fresh process's first press, from the click to the new red line.
    double measureFirstPress(const Subject& subject)
    {
        Run run = start(subject);
        idle(run);
        int textFloor = 0;
        const double ms = press(run, textFloor, backgroundOf(run), false).textMs;
        stop(run);
        return ms;
    }

    // A stepped run in a fresh process, then a press below it: the window shows both blocks.
    SteppingFigures measureStepping(const Subject& subject)
    {
        Run run = start(subject);
        SteppingFigures figures;
        figures.startUpMs = Milliseconds(run.painted - run.forked).count();
        idle(run);
        figures.residentMiB = toMiB(run.child->residentKiB());
        const std::uint32_t background = backgroundOf(run);

        // The first F8 makes the stepping window: timed to its last pixel painted.
        m_watch.discardPending();
        Clock::time_point sent = m_control.key(XK_F8);
        trace("first F8", sent);
        const Window stepping =
            awaitReport(sent + 30s, "no stepping window after F8",
                        [](const ScreenWatch::Report& report) {
                            return report.kind == ScreenWatch::Report::Kind::Mapped;
                        })
                .window;
        const Area steppingArea = m_control.windowArea(stepping);
        figures.openMs = Milliseconds(lastDrawn({steppingArea}, sent).at - sent).count();

        for (int step = 2; step <= m_options.steps; ++step) {
            pause(120ms);
            m_watch.discardPending();
            sent = m_control.key(XK_F8);
            trace("F8", sent);
            const Drawing drawn = lastDrawn({steppingArea, run.client}, sent);
            (drawn.touched[1] ? figures.printingStepMs : figures.otherStepMs)
                .push_back(Milliseconds(drawn.at - sent).count());
        }

        pause(120ms);
        m_watch.discardPending();
        if (m_options.finishAt) {
            sent = m_control.click(steppingArea.x + m_options.finishAt->first,
                                   steppingArea.y + m_options.finishAt->second);
        } else {
            sent = m_control.key(XK_F5);
        }
        trace("finish", sent);
        figures.finishMs = Milliseconds(lastDrawn({run.client}, sent).at - sent).count();
        // Six lines of bold 14 pt, five line heights and the last line's letters: a whole
        // block, not a part of one.
        int textFloor = lowestInk(run, 0, background) + 1;
        if (textFloor < 4 * lineRoom) {
            fail(subject.name + ": «До конца» left no whole block (" + std::to_string(textFloor) +
                 " rows printed)");
        }
        pause(m_options.idle);
        figures.residentSteppingMiB = toMiB(run.child->residentKiB());

        // A press after it, warm as a later press is; the pointer back on the button.
        m_control.movePointer(run.pressX, run.pressY);
        pause(m_options.gap);
        figures.laterPressMs = press(run, textFloor, background, false).textMs;
        stop(run);
        return figures;
    }

    void warmUp(const Subject& subject)
    {
        Run run = start(subject);
        stop(run);
    }

    void measurePressMemory(const Subject& subject)
    {
        Run run = start(subject);
        idle(run);
        const long before = run.child->residentKiB();
        const Clock::time_point began = Clock::now();
        constexpr long batch = 50;
        // The first presses load what every press needs; what follows should hold still.
        constexpr long warmPresses = 100;
        long warm = 0;
        for (long done = 0; done < m_options.memoryPresses;) {
            const long now = std::min(batch, m_options.memoryPresses - done);
            for (long i = 0; i < now; ++i) {
                m_control.queueClick(run.pressX, run.pressY);
            }
            m_control.send();
            // Keeps the program at most a batch or two behind, so no queue grows without end.
            syncWith(run.window);
            done += now;
            if (warm == 0 && done >= warmPresses) {
                syncWith(run.window);
                warm = run.child->residentKiB();
            }
        }
        // The first answer may come before the last presses are handled, never the second.
        syncWith(run.window);
        syncWith(run.window);
        quiet(200ms, 60s);
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        const long after = run.child->residentKiB();
        if (!run.child->running()) {
            fail(subject.name + " ended during the presses");
        }
        std::printf("%s, resident memory through %ld presses (%.1f s, %.0f presses/s):\n"
                    "  at start %.2f MiB, after %ld presses %.2f MiB, after all %.2f MiB;"
                    " %+.2f MiB from start, %+.2f MiB from press %ld\n",
                    subject.name.c_str(), m_options.memoryPresses, seconds,
                    static_cast<double>(m_options.memoryPresses) / seconds, toMiB(before),
                    warmPresses, toMiB(warm), toMiB(after), toMiB(after - before),
                    toMiB(after - warm), warmPresses);
        stop(run);
    }

    void measureResizeMemory(const Subject& subject)
    {
        Run run = start(subject);
        idle(run);
        // One press, so there is printed text to keep through the resizes.
        int textFloor = 0;
        const std::uint32_t background = backgroundOf(run);
        press(run, textFloor, background, false);
        const long before = run.child->residentKiB();
        const Clock::time_point began = Clock::now();
        m_control.resize(run.window, m_options.resizeWidth, m_options.resizeHeight);
        settleAfterResize(run);
        const double largeSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        const long large = run.child->residentKiB();
        const Area largeArea = m_control.windowArea(run.window);
        m_control.resize(run.window, formGeometry().width, formGeometry().height);
        settleAfterResize(run);
        const long back = run.child->residentKiB();
        const Area backArea = m_control.windowArea(run.window);
        std::printf("%s, resident memory through a resize (screen %dx%d):\n"
                    "  at %dx%d %.1f MiB; at %dx%d %.1f MiB (painted and settled in %.2f s);"
                    " back at %dx%d %.1f MiB, %+.2f MiB from before\n",
                    subject.name.c_str(), m_control.screenWidth(), m_control.screenHeight(),
                    formGeometry().width, formGeometry().height, toMiB(before), largeArea.width, largeArea.height,
                    toMiB(large), largeSeconds, backArea.width, backArea.height, toMiB(back),
                    toMiB(back - before));
        stop(run);
    }

private:
    struct Run {
        std::unique_ptr<ChildProgram> child;
        Window window = 0;
        Area client;
        Area button;
        int pressX = 0;
        int pressY = 0;
        Clock::time_point forked;
        Clock::time_point painted;
    };

    static double toMiB(long kib) { return static_cast<double>(kib) / 1024.0; }

    // Takes what comes for `duration`, for the program to settle.
    void pause(Clock::duration duration)
    {
        const Clock::time_point end = Clock::now() + duration;
        while (take(end)) {
        }
    }

    struct Drawing {
        Clock::time_point at;
        std::vector<bool> touched; // which of the areas it drew into
    };
    // The last drawing into any of `areas` of the burst that began after `sent`: the first such
    // drawing, within 10 s, and those that follow it until nothing more is drawn for 40 ms.
    Drawing lastDrawn(const std::vector<Area>& areas, Clock::time_point sent)
    {
        Drawing drawing{sent, std::vector<bool>(areas.size(), false)};
        const auto into = [&](const ScreenWatch::Report& report) {
            bool any = false;
            for (std::size_t i = 0; i < areas.size(); ++i) {
                if (report.kind == ScreenWatch::Report::Kind::Drawn &&
                    !report.area.intersected(areas[i]).empty()) {
                    drawing.touched[i] = true;
                    any = true;
                }
            }
            if (any) {
                drawing.at = std::max(drawing.at, report.at);
            }
            return any;
        };
        awaitReport(sent + 10s, "nothing drawn after the key or click", into);
        for (;;) {
            std::optional<ScreenWatch::Report> report = take(Clock::now() + 40ms);
            if (!report) {
                return drawing;
            }
            into(*report);
        }
    }

    std::optional<ScreenWatch::Report> take(Clock::time_point deadline)
    {
        std::optional<ScreenWatch::Report> report = m_watch.next(deadline);
        if (report && m_options.trace) {
            const double at = Milliseconds(report->at - m_traceOrigin).count();
            switch (report->kind) {
            case ScreenWatch::Report::Kind::Drawn:
                std::printf("  %9.3f ms drawn %d,%d %dx%d\n", at, report->area.x, report->area.y,
                            report->area.width, report->area.height);
                break;
            case ScreenWatch::Report::Kind::Mapped:
                std::printf("  %9.3f ms mapped 0x%lx\n", at, report->window);
                break;
            case ScreenWatch::Report::Kind::Destroyed:
                std::printf("  %9.3f ms destroyed 0x%lx\n", at, report->window);
                break;
            case ScreenWatch::Report::Kind::PingAnswered:
                std::printf("  %9.3f ms ping %ld answered\n", at, report->serial);
                break;
            }
        }
        return report;
    }

    // Takes reports until `done` accepts one, which it returns; `why` is the failure when none
    // comes by `deadline`.
    template <typename Done>
    ScreenWatch::Report awaitReport(Clock::time_point deadline, const std::string& why, Done done)
    {
        for (;;) {
            std::optional<ScreenWatch::Report> report = take(deadline);
            if (!report) {
                fail(why);
            }
            if (done(*report)) {
                return *report;
            }
        }
    }

    void trace(const char* what, Clock::time_point origin)
    {
        m_traceOrigin = origin;
        if (m_options.trace) {
            std::printf("%s\n", what);
        }
    }

    // Until nothing has been drawn for `quietFor`, at most `atMost`.
    void quiet(Clock::duration quietFor, Clock::duration atMost)
    {
        const Clock::time_point end = Clock::now() + atMost;
        Clock::time_point last = Clock::now();
        while (Clock::now() < end) {
            if (!take(std::min(last + quietFor, end))) {
                if (Clock::now() >= last + quietFor) {
                    return;
                }
            } else {
                last = Clock::now();
            }
        }
    }

    // When a check of the pixels passes, the drawing it saw may have come in more than one
    // request: the time is the latest drawing into the area that had arrived by the check.
    Clock::time_point latestDrawnInto(const Area& area, Clock::time_point found,
                                      Clock::time_point checked)
    {
        while (std::optional<ScreenWatch::Report> report = take(Clock::now())) {
            if (report->at <= checked && report->kind == ScreenWatch::Report::Kind::Drawn &&
                !report->area.intersected(area).empty()) {
                found = std::max(found, report->at);
            }
        }
        return found;
    }

    void syncWith(Window window)
    {
        const long serial = ++m_pingSerial;
        m_control.ping(window, serial);
        awaitReport(Clock::now() + 120s, "the program did not answer a ping",
                    [serial](const ScreenWatch::Report& report) {
                        return report.kind == ScreenWatch::Report::Kind::PingAnswered &&
                               report.serial == serial;
                    });
    }

    Run start(const Subject& subject)
    {
        Run run;
        m_watch.discardPending();
        run.forked = Clock::now();
        trace(("start " + subject.name).c_str(), run.forked);
        // A Windows program is started by wine.
        run.child = m_options.wine ? std::make_unique<ChildProgram>(
                                         "wine", m_options.keepOutput,
                                         std::vector<std::string>{subject.path})
                                   : std::make_unique<ChildProgram>(subject.path,
                                                                    m_options.keepOutput);
        const Clock::time_point deadline = run.forked + 30s;
        run.window = awaitReport(deadline, "no window from " + subject.path,
                                 [](const ScreenWatch::Report& report) {
                                     return report.kind == ScreenWatch::Report::Kind::Mapped;
                                 })
                         .window;
        run.client = m_control.windowArea(run.window);
        run.button = offset(formGeometry().button, run.client);
        run.pressX = run.button.x + run.button.width / 2;
        run.pressY = run.button.y + run.button.height / 2;
        awaitReport(deadline, "the button of " + subject.path + " was never painted",
                    [&](const ScreenWatch::Report& report) {
                        if (report.kind != ScreenWatch::Report::Kind::Drawn ||
                            report.area.intersected(run.button).empty()) {
                            return false;
                        }
                        const Picture button = m_control.picture(run.button);
                        const Clock::time_point checked = Clock::now();
                        if (!buttonPainted(button, subject.paleYellowFace)) {
                            return false;
                        }
                        run.painted = latestDrawnInto(run.button, report.at, checked);
                        return true;
                    });
        return run;
    }

    // The pointer goes where it will press, as a hand would; then the program is left idle.
    void idle(const Run& run)
    {
        m_control.movePointer(run.pressX, run.pressY);
        const Clock::time_point end = run.painted + m_options.idle;
        while (take(end)) {
        }
    }

    void stop(Run& run)
    {
        run.child->stop();
        awaitReport(Clock::now() + 10s, "the window was not destroyed",
                    [&run](const ScreenWatch::Report& report) {
                        return report.kind == ScreenWatch::Report::Kind::Destroyed &&
                               report.window == run.window;
                    });
        // The server repaints what the window covered.
        quiet(20ms, 2s);
    }

    std::uint32_t backgroundOf(const Run& run)
    {
        const Area spot{run.client.x + run.client.width - 3, run.client.y + 3, 1, 1};
        return m_control.picture(spot).at(0, 0);
    }

    void settleAfterResize(const Run& run)
    {
        syncWith(run.window);
        syncWith(run.window);
        quiet(300ms, 60s);
    }

    void measurePresses(const Subject& subject, Run& run, StartFigures& figures)
    {
        if (!subject.prints) {
            if (subject.pressedFace) {
                measureReactions(run, figures);
            }
            return;
        }
        const std::uint32_t background = backgroundOf(run);
        int textFloor = 0;
        const PressTimes first = press(run, textFloor, background, subject.pressedFace);
        figures.firstPressMs = first.textMs;
        figures.firstReactionMs = first.reactionMs;
        // The window is made as tall as the screen, so that more presses stay in sight.
        const int tallest = m_control.screenHeight() - run.client.y;
        if (tallest > run.client.height) {
            m_control.resize(run.window, run.client.width, tallest);
            run.client.height = tallest;
            quiet(100ms, 10s);
        }
        for (int n = 2; n <= m_options.presses && textFloor + lineRoom <= run.client.height; ++n) {
            // Apart by more than a double-click: each press is one press.
            const Clock::time_point end = Clock::now() + m_options.gap;
            while (take(end)) {
            }
            const PressTimes later = press(run, textFloor, background, subject.pressedFace);
            figures.laterPressMs.push_back(later.textMs);
            if (later.reactionMs) {
                figures.laterReactionMs.push_back(*later.reactionMs);
            }
        }
    }

    // For a button that prints nothing: as many clicks as a printing one gets on this screen,
    // each timed to the button's first repaint.
    void measureReactions(const Run& run, StartFigures& figures)
    {
        constexpr int pressBlock = 126; // the height of one press's six lines, about
        const int clicks =
            std::min(m_options.presses, 1 + (m_control.screenHeight() - lineRoom) / pressBlock);
        for (int n = 1; n <= clicks; ++n) {
            m_watch.discardPending();
            const Clock::time_point sent = m_control.click(run.pressX, run.pressY, m_options.hold);
            trace("click", sent);
            const ScreenWatch::Report repainted =
                awaitReport(sent + 10s, "the button did not repaint after a click",
                            [&run](const ScreenWatch::Report& report) {
                                return report.kind == ScreenWatch::Report::Kind::Drawn &&
                                       !report.area.intersected(run.button).empty();
                            });
            const double ms = Milliseconds(repainted.at - sent).count();
            if (n == 1) {
                figures.firstReactionMs = ms;
            } else {
                figures.laterReactionMs.push_back(ms);
            }
            quiet(30ms, 10s);
            const Clock::time_point end = Clock::now() + m_options.gap;
            while (take(end)) {
            }
        }
    }

    // One click, timed to the new red line on screen and, for a button that shows its press,
    // to the button's first repaint; then waits for the drawing to end and moves textFloor
    // below what the press printed.
    PressTimes press(const Run& run, int& textFloor, std::uint32_t background, bool pressedFace)
    {
        const Area band{run.client.x, run.client.y + textFloor, run.client.width,
                        std::min(newLineBand, run.client.height - textFloor)};
        m_watch.discardPending();
        const Clock::time_point sent = m_control.click(run.pressX, run.pressY, m_options.hold);
        trace("press", sent);
        Clock::time_point shown;
        PressTimes times;
        awaitReport(sent + 10s, "no new red text after a press",
                    [&](const ScreenWatch::Report& report) {
                        if (report.kind != ScreenWatch::Report::Kind::Drawn) {
                            return false;
                        }
                        if (pressedFace && !times.reactionMs &&
                            !report.area.intersected(run.button).empty()) {
                            times.reactionMs = Milliseconds(report.at - sent).count();
                        }
                        const Area drawn = report.area.intersected(band);
                        if (drawn.empty()) {
                            return false;
                        }
                        const Picture picture = m_control.picture(drawn);
                        const Clock::time_point checked = Clock::now();
                        if (redPixels(picture) < redPixelsForText) {
                            return false;
                        }
                        shown = latestDrawnInto(band, report.at, checked);
                        return true;
                    });
        quiet(30ms, 10s);
        textFloor = lowestInk(run, textFloor, background) + 1;
        times.textMs = Milliseconds(shown - sent).count();
        return times;
    }

    // The lowest row of the client area, from `from` down, that is not all background, the
    // button aside.
    int lowestInk(const Run& run, int from, std::uint32_t background)
    {
        const int depth = std::min(400, run.client.height - from);
        const Picture picture =
            m_control.picture({run.client.x, run.client.y + from, run.client.width, depth});
        const Area& inWindow = formGeometry().button;
        const Area button{inWindow.x - 3, inWindow.y - 3, inWindow.width + 6, inWindow.height + 6};
        for (int y = depth - 1; y >= 0; --y) {
            for (int x = 0; x < run.client.width; ++x) {
                const bool onButton = !Area{x, from + y, 1, 1}.intersected(button).empty();
                if (!onButton && picture.at(x, y) != background) {
                    return from + y;
                }
            }
        }
        fail("a press printed nothing");
    }

    ScreenWatch& m_watch;
    ScreenControl& m_control;
    const Options& m_options;
    long m_pingSerial = 0;
    Clock::time_point m_traceOrigin;
};

// A dash where there is no figure; printf counts its three bytes as three columns.
constexpr const char* noFigure = "—";
constexpr int noFigureExtraBytes = 2;

void printFigure(double value, const char* unit, int width)
{
    if (std::isnan(value)) {
        std::printf("%*s", width + noFigureExtraBytes - 4, noFigure);
        std::printf("%4s", "");
    } else {
        std::printf("%*.2f %-3s", width - 4, value, unit);
    }
}

// A press takes as long as the machine makes it, for the floor as much as for us: the floor's
// own slow presses lie far from its typical one. So each of ours is set beside the floor's press
// of the same rank, from the quickest to the slowest.
constexpr double laterPressQuantiles[] = {0.1, 0.25, 0.5, 0.75, 0.9};

// The largest of ours' percentiles over the floor's same percentile.
double worstRatioByPercentile(const std::vector<double>& ours, const std::vector<double>& floor)
{
    double worst = 0;
    for (const double q : laterPressQuantiles) {
        worst = std::max(worst, quantile(ours, q) / quantile(floor, q));
    }
    return worst;
}

struct Summary {
    std::vector<double> startUp;
    std::vector<double> resident;
    std::vector<double> firstPress;
    std::vector<double> laterPress;
    std::vector<double> firstReaction;
    std::vector<double> laterReaction;
    std::vector<double> ping;

    void add(const StartFigures& figures)
    {
        startUp.push_back(figures.startUpMs);
        resident.push_back(figures.residentMiB);
        if (figures.firstPressMs) {
            firstPress.push_back(*figures.firstPressMs);
        }
        laterPress.insert(laterPress.end(), figures.laterPressMs.begin(),
                          figures.laterPressMs.end());
        if (figures.firstReactionMs) {
            firstReaction.push_back(*figures.firstReactionMs);
        }
        laterReaction.insert(laterReaction.end(), figures.laterReactionMs.begin(),
                             figures.laterReactionMs.end());
        ping.insert(ping.end(), figures.pingMs.begin(), figures.pingMs.end());
    }
};

void printTable(const std::vector<Subject>& subjects, const std::vector<Summary>& summaries)
{
    std::printf("\n%-34s%15s%15s%15s%15s\n", "medians", "start-up to ", "first press, ", "a later ",
                "resident mem. ");
    std::printf("%-34s%15s%15s%15s%15s\n", "", "button painted", "fresh process", "press",
                "at start");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%-34s", subjects[i].name.c_str());
        printFigure(median(s.startUp), "ms", 15);
        printFigure(median(s.firstPress), "ms", 15);
        printFigure(median(s.laterPress), "ms", 15);
        printFigure(median(s.resident), "MiB", 15);
        std::printf("\n");
    }
    std::printf("\n%-34s\n", "25th to 75th percentile");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%-34s", subjects[i].name.c_str());
        for (const std::vector<double>* values : {&s.startUp, &s.firstPress, &s.laterPress}) {
            if (values->empty()) {
                std::printf("%*s%4s", 11 + noFigureExtraBytes, noFigure, "");
            } else {
                std::printf("%7.2f-%-7.2f", quantile(*values, 0.25), quantile(*values, 0.75));
            }
        }
        std::printf("%7.1f-%-7.1f", quantile(s.resident, 0.25), quantile(s.resident, 0.75));
        std::printf(" %zu starts, %zu later presses\n", s.startUp.size(), s.laterPress.size());
    }
    std::printf("\n%-34s%15s%15s\n", "90th percentile", "start-up", "a later press");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%-34s", subjects[i].name.c_str());
        printFigure(quantile(s.startUp, 0.9), "ms", 15);
        printFigure(quantile(s.laterPress, 0.9), "ms", 15);
        std::printf("\n");
    }
    std::printf("\n%-34s", "a later press, percentile by");
    for (const double q : laterPressQuantiles) {
        std::printf("%8.0fth", q * 100);
    }
    std::printf("\n%-34s\n", "percentile");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%-34s", subjects[i].name.c_str());
        for (const double q : laterPressQuantiles) {
            if (s.laterPress.empty()) {
                std::printf("%*s", 10 + noFigureExtraBytes, noFigure);
            } else {
                std::printf("%7.2f ms", quantile(s.laterPress, q));
            }
        }
        std::printf("\n");
    }
    std::printf("\n%-34s%15s%15s%15s\n", "the toolkit's share", "a ping's", "click to the",
                "button's first");
    std::printf("%-34s%15s%15s%15s\n", "", "round trip", "button's first", "repaint, later");
    std::printf("%-34s%15s%15s%15s\n", "", "", "repaint, fresh", "press");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%-34s", subjects[i].name.c_str());
        printFigure(median(s.ping), "ms", 15);
        printFigure(median(s.firstReaction), "ms", 15);
        printFigure(median(s.laterReaction), "ms", 15);
        std::printf("\n");
    }
}

void printGoals(const Summary& floor, const Summary& bare, const Summary& ours)
{
    struct Goal {
        const char* what;
        double value;
        double limit;
        const char* unit;
    };
    const double floorLater = median(floor.laterPress);
    const Goal goals[] = {
        {"first press <= 2.5 x floor", median(ours.firstPress) / median(floor.firstPress), 2.5,
         "x"},
        {"later press <= 2 x floor (medians)", median(ours.laterPress) / floorLater, 2.0, "x"},
        {"every later press <= 2 x floor (by percentile)",
         worstRatioByPercentile(ours.laterPress, floor.laterPress), 2.0, "x"},
        {"start-up <= 1.05 x bare Qt", median(ours.startUp) / median(bare.startUp), 1.05, "x"},
        {"start-up <= 0.85 x bare Qt", median(ours.startUp) / median(bare.startUp), 0.85, "x"},
        {"resident memory <= bare Qt + 2 MiB", median(ours.resident) - median(bare.resident), 2.0,
         "MiB"},
    };
    std::printf("\n%-47s %12s %12s  %s\n", "goal", "ours", "limit", "met");
    for (const Goal& goal : goals) {
        std::printf("%-47s %8.2f %-3s %8.2f %-3s  %s\n", goal.what, goal.value, goal.unit,
                    goal.limit, goal.unit, goal.value <= goal.limit ? "yes" : "no");
    }
    // How slow a slow press is on this machine, whatever the program: the floor's own tail.
    std::printf("\nA slow press against a typical one: ours' 90th percentile is %.2f x the floor's"
                " median,\nthe floor's own 90th percentile %.2f x its median.\n",
                quantile(ours.laterPress, 0.9) / floorLater,
                quantile(floor.laterPress, 0.9) / floorLater);
}

void runTiming(Bench& bench, const Options& options)
{
    std::vector<Subject> subjects = {
        {"floor: plain Xlib + Xft", options.floor, true, true, false},
        {"bare Qt 6 window, button captioned", options.bare, false, false, true},
        {"ours", options.ours, true, true, true},
    };
    if (!options.gui.empty()) {
        subjects.push_back({"the same on Qt Gui, no Widgets", options.gui, true, false, false});
    }
    for (const auto& [name, path] : options.alternatives) {
        subjects.push_back({name, path, true, true, true});
    }
    for (const Subject& subject : subjects) {
        bench.warmUp(subject); // the file cache, not the program, is what a first start shows
    }
    std::vector<Summary> summaries(subjects.size());
    for (int start = 0; start < options.starts; ++start) {
        // Each round in another order, so no program always follows the same one.
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(start)) % subjects.size();
            const StartFigures figures = bench.measureStart(subjects[i]);
            summaries[i].add(figures);
            std::fprintf(stderr, "start %d %-36s %7.2f ms, %5.1f MiB", start + 1,
                         subjects[i].name.c_str(), figures.startUpMs, figures.residentMiB);
            if (figures.firstPressMs) {
                std::fprintf(stderr, ", first press %.2f ms, later median %.2f ms",
                             *figures.firstPressMs, median(figures.laterPressMs));
            }
            std::fprintf(stderr, "\n");
        }
    }
    printTable(subjects, summaries);
    std::printf("\nStarts interleaved; a later press is each press after the first while its text"
                " is in sight\n(the window is made as tall as the screen after the first press)."
                " Resident memory is read\nonce the button is painted and the program has been"
                " idle %lld ms.\n",
                static_cast<long long>(options.idle.count()));
    printGoals(summaries[0], summaries[1], summaries[2]);
}

void printSpread(const char* what, const std::vector<double>& values, const char* unit)
{
    // Padded by the letters, not the bytes: «До конца» takes two bytes a letter.
    const std::string label = what;
    const auto letters = std::count_if(label.begin(), label.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
    });
    std::printf("%s%*s", what, static_cast<int>(std::max<std::ptrdiff_t>(0, 52 - letters)), "");
    printFigure(median(values), unit, 12);
    if (values.empty()) {
        std::printf("\n");
        return;
    }
    std::printf("   %8.2f-%-8.2f %8.2f %8.2f   (%zu)\n", quantile(values, 0.25),
                quantile(values, 0.75), quantile(values, 0.9), quantile(values, 1.0),
                values.size());
}

void runStepping(Bench& bench, const Options& options)
{
    const Subject subject{options.wine ? "ours under Wine" : "ours", options.stepping, true, true,
                          false};
    bench.warmUp(subject);
    std::vector<double> startUp;
    std::vector<double> firstPress;
    std::vector<double> laterPress;
    std::vector<double> open;
    std::vector<double> printing;
    std::vector<double> other;
    std::vector<double> finish;
    std::vector<double> resident;
    std::vector<double> residentStepping;
    for (int start = 0; start < options.starts; ++start) {
        firstPress.push_back(bench.measureFirstPress(subject));
        const SteppingFigures figures = bench.measureStepping(subject);
        startUp.push_back(figures.startUpMs);
        laterPress.push_back(figures.laterPressMs);
        open.push_back(figures.openMs);
        printing.insert(printing.end(), figures.printingStepMs.begin(),
                        figures.printingStepMs.end());
        other.insert(other.end(), figures.otherStepMs.begin(), figures.otherStepMs.end());
        finish.push_back(figures.finishMs);
        resident.push_back(figures.residentMiB);
        residentStepping.push_back(figures.residentSteppingMiB);
        std::fprintf(stderr,
                     "start %d: press %.2f ms, first F8 %.2f ms, steps %.2f / %.2f ms, «До конца»"
                     " %.2f ms, %.1f -> %.1f MiB\n",
                     start + 1, figures.laterPressMs, figures.openMs,
                     median(figures.printingStepMs), median(figures.otherStepMs),
                     figures.finishMs, figures.residentMiB, figures.residentSteppingMiB);
    }
    std::printf("\nA stepped run of %s, %d starts, %d steps each (the first opens the window),"
                " then «До конца»\n",
                subject.name.c_str(), options.starts, options.steps);
    std::printf("%-52s%12s   %17s %8s %8s\n", "", "median", "25th-75th", "90th", "max");
    printSpread("start-up to the button painted", startUp, "ms");
    printSpread("a press, fresh process: click to the red line", firstPress, "ms");
    printSpread("a press after the stepped run: the same", laterPress, "ms");
    printSpread("the first F8: to the stepping window painted", open, "ms");
    printSpread("F8 to the last pixel of a step that prints", printing, "ms");
    printSpread("F8 to the last pixel of a step that prints none", other, "ms");
    printSpread("«До конца» to the last pixel of the whole block", finish, "ms");
    printSpread("resident memory, idle at start", resident, "MiB");
    printSpread("resident memory, the stepping window open", residentStepping, "MiB");
    std::vector<double> steps = printing;
    steps.insert(steps.end(), other.begin(), other.end());
    const auto inAFrame = std::count_if(steps.begin(), steps.end(),
                                        [](double ms) { return ms <= 1000.0 / 60.0; });
    std::printf("\nSteps within one frame (16.7 ms) from F8 to their last pixel: %td of %zu"
                " (%.0f %%).\nA step's last pixel is the last drawing of the burst it causes,"
                " in either window (none for 40 ms after it).\n",
                inAFrame, steps.size(),
                steps.empty() ? 0.0 : 100.0 * static_cast<double>(inAFrame) /
                                          static_cast<double>(steps.size()));
}

const char* usage =
    "usage: press-latency --ours PATH --bare PATH --floor PATH [--gui PATH] [--starts N]\n"
    "                     [--presses N] [--idle-ms N] [--gap-ms N] [--hold-ms N]\n"
    "                     [--memory-presses N] [--resize WxH] [--no-timing] [--keep-output]\n"
    "                     [--trace] [--also NAME=PATH]...\n"
    "       press-latency --stepping PATH [--wine] [--steps N] [--finish-at X,Y] [--starts N]\n";

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                fail(option + " needs a value\n" + usage);
            }
            return argv[++i];
        };
        if (option == "--ours") {
            options.ours = value();
        } else if (option == "--bare") {
            options.bare = value();
        } else if (option == "--floor") {
            options.floor = value();
        } else if (option == "--gui") {
            options.gui = value();
        } else if (option == "--starts") {
            options.starts = std::stoi(value());
        } else if (option == "--presses") {
            options.presses = std::stoi(value());
        } else if (option == "--idle-ms") {
            options.idle = std::chrono::milliseconds(std::stoi(value()));
        } else if (option == "--gap-ms") {
            options.gap = std::chrono::milliseconds(std::stoi(value()));
        } else if (option == "--hold-ms") {
            options.hold = std::chrono::milliseconds(std::stoi(value()));
        } else if (option == "--memory-presses") {
            options.memoryPresses = std::stol(value());
        } else if (option == "--resize") {
            const std::string size = value();
            if (std::sscanf(size.c_str(), "%dx%d", &options.resizeWidth, &options.resizeHeight) !=
                2) {
                fail("--resize takes WIDTHxHEIGHT");
            }
        } else if (option == "--no-timing") {
            options.timing = false;
        } else if (option == "--keep-output") {
            options.keepOutput = true;
        } else if (option == "--trace") {
            options.trace = true;
        } else if (option == "--stepping") {
            options.stepping = value();
        } else if (option == "--wine") {
            options.wine = true;
        } else if (option == "--steps") {
            options.steps = std::stoi(value());
        } else if (option == "--finish-at") {
            const std::string at = value();
            std::pair<int, int> place;
            if (std::sscanf(at.c_str(), "%d,%d", &place.first, &place.second) != 2) {
                fail("--finish-at takes X,Y");
            }
            options.finishAt = place;
        } else if (option == "--also") {
            const std::string named = value();
            const std::size_t equals = named.find('=');
            if (equals == std::string::npos || equals == 0) {
                fail("--also takes NAME=PATH");
            }
            options.alternatives.emplace_back(named.substr(0, equals), named.substr(equals + 1));
        } else {
            fail("unknown option " + option + "\n" + usage);
        }
    }
    if (!options.stepping.empty()) {
        if (options.steps < 2) {
            fail("--steps takes a count of at least 2");
        }
        return options;
    }
    if (options.ours.empty() ||
        (options.timing && (options.bare.empty() || options.floor.empty()))) {
        fail(usage);
    }
    if (options.starts < 1 || options.presses < 1 || options.memoryPresses < 0) {
        fail("--starts and --presses take a count of at least 1");
    }
    return options;
}

} // namespace
} // namespace presslatency

int main(int argc, char** argv)
{
    using namespace presslatency;
    try {
        const Options options = parse(argc, argv);
        // Two connections, one for each thread.
        XInitThreads();
        ScreenWatch watch(nullptr);
        ScreenControl control(nullptr);
        Bench bench(watch, control, options);
        if (!options.stepping.empty()) {
            runStepping(bench, options);
            return 0;
        }
        const Subject ours{"ours", options.ours, true, true, true};
        if (options.timing) {
            runTiming(bench, options);
        }
        if (options.memoryPresses > 0) {
            bench.measurePressMemory(ours);
        }
        if (options.resizeWidth > 0) {
            bench.measureResizeMemory(ours);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "press-latency: %s\n", error.what());
        return 1;
    }
}
