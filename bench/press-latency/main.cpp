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
// Optional: memory after many presses, and after the window is made large and small again; and,
// for the program alone (the yardsticks have no stepping), a press stepped through with F8 in
// fresh processes (see measureStepping), with a press beside the steps in the same process.
// Run it through end-to-end.sh, which gives it an X server of its own; it never runs as a test.

#include "ChildProgram.h"
#include "Film.h"
#include "ScreenControl.h"
#include "ScreenWatch.h"

#include <form/ExerciseHandlers.h>
#include <form/FormDescription.h>
#include <form/RecordedRun.h>
#include <form/StoredDescription.h>
#include <runtime/ClockSeededRandomSource.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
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
// The other colours a press prints in; black is its results'.
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t magenta = 0xFF00FF;
constexpr std::uint32_t black = 0x000000;
// A press's six lines fit in this, with room to spare.
constexpr int blockRoom = 200;
// A step's drawing is over once nothing has been drawn for this long: far more than Qt leaves
// between the paintings of one turn of its event loop.
constexpr auto stepQuiet = 100ms;
// The goal for each step, from the key to its pixels.
constexpr double frameMs = 1000.0 / 60.0;
// Presses after the stepped runs, in the same process, as far as the screen has room for them.
constexpr int pressesAfterStepping = 3;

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
    // Fresh processes of ours stepped through a whole run each; none: no stepping.
    int steppingStarts = 0;
    // Ours is a Windows program, started by wine (WINEPREFIX from the environment).
    bool wine = false;
    bool keepOutput = false;
    bool trace = false;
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

struct PressTimes {
    double textMs = 0;
    std::optional<double> reactionMs;
};

// A run of the exercise as F8 goes through it: its steps, and how many of them print on Form1,
// by what they print. The same for every run, whatever numbers it draws.
struct RunShape {
    std::size_t steps = 0;
    int elements = 0;   // the first line's, in red
    int secondLine = 0; // the even ones in blue, the odd ones in magenta
    int results = 0;    // the four results, in black

    [[nodiscard]] int printing() const { return elements + secondLine + results; }
};

RunShape runShape()
{
    runtime::ClockSeededRandomSource random;
    const form::RecordedRun run =
        form::RecordedRun::record(form::exerciseHandlers(random).at("RunArrayExercise"));
    RunShape shape;
    shape.steps = run.replayCount();
    for (const form::RecordedRun::Step& step : run.steps()) {
        using exercise::ExerciseStep;
        switch (step.kind) {
        case ExerciseStep::DrawElement:
            ++shape.elements;
            break;
        case ExerciseStep::PrintEven:
        case ExerciseStep::PrintOdd:
            ++shape.secondLine;
            break;
        case ExerciseStep::PrintSumAll:
        case ExerciseStep::PrintSumEven:
        case ExerciseStep::PrintProductAll:
        case ExerciseStep::PrintProductOdd:
            ++shape.results;
            break;
        case ExerciseStep::Reseed:
        case ExerciseStep::MakeArray:
        case ExerciseStep::SetLook:
        case ExerciseStep::EndFirstLine:
        case ExerciseStep::SetTotals:
        case ExerciseStep::AddToSumAll:
        case ExerciseStep::TestParity:
        case ExerciseStep::AddToSumEven:
        case ExerciseStep::MultiplyProductAll:
        case ExerciseStep::MultiplyProductOdd:
        case ExerciseStep::EndSecondLine:
        case ExerciseStep::SetBlack:
        case ExerciseStep::ReleaseArray:
            break;
        }
    }
    return shape;
}

// One fresh process stepped through a whole run with F8, then halfway through a second one and
// finished with F5, then pressed; each time from the key or click leaving for the server.
struct SteppingFigures {
    double residentAtStartMiB = 0;
    double residentSteppedMiB = 0; // after the whole run, the stepping window open
    // The first F8, which makes the stepping window: to its mapping and to its first painting
    // that shows all it ended up showing; Form1's pixels, if it drew any.
    double firstMappedMs = 0;
    double firstPaintedMs = 0;
    std::optional<double> firstForm1Ms;
    // The first step that prints on Form1, and its time to its pixels there.
    std::size_t firstPrintingStep = 0;
    double firstPrintingForm1Ms = 0;
    // Every later F8 of the run: to the last drawing of the step, in either window.
    std::vector<double> laterStepMs;
    // Those that print on Form1: to their last drawing there, and to the step's last drawing.
    std::vector<double> printingForm1Ms;
    std::vector<double> printingStepMs;
    // Those that print nothing: to the stepping window's last drawing.
    std::vector<double> silentStepMs;
    // Steps that drew into Form1 and changed none of its pixels.
    int form1DrawnUnchanged = 0;
    std::size_t finishedAtStep = 0;
    // F5: to the rest of the block whole on Form1, and to the stepping window's last drawing.
    double finishForm1Ms = 0;
    double finishSteppingMs = 0;
    // The presses after: to the new red text, as the timing run has it, and to the whole block.
    std::vector<double> pressTextMs;
    std::vector<double> pressBlockMs;
};

// What a step changed on Form1: how many pixels took each of the colours the exercise prints in.
struct NewInk {
    int red = 0;
    int blueOrMagenta = 0;
    int black = 0;
    int other = 0;

    [[nodiscard]] bool any() const { return red + blueOrMagenta + black + other > 0; }
};

NewInk newInk(const Picture& before, const Picture& after)
{
    NewInk ink;
    for (std::size_t i = 0; i < after.pixels.size(); ++i) {
        const std::uint32_t pixel = after.pixels[i];
        if (pixel == before.pixels[i]) {
            continue;
        }
        switch (pixel) {
        case red:
            ++ink.red;
            break;
        case blue:
        case magenta:
            ++ink.blueOrMagenta;
            break;
        case black:
            ++ink.black;
            break;
        default:
            ++ink.other;
            break;
        }
    }
    return ink;
}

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

    // A fresh process, made as tall as the screen and left idle, stepped through a whole run,
    // then halfway through a second one and finished with F5, then pressed: see the parts
    // below. Each key and click is sent once the screen has been quiet for stepQuiet.
    SteppingFigures measureStepping(const Subject& subject, const RunShape& shape)
    {
        Run run = start(subject);
        const std::uint32_t background = backgroundOf(run);
        makeTall(run);
        idle(run);
        SteppingFigures figures;
        figures.residentAtStartMiB = toMiB(run.child->residentKiB());
        const Window steppingWindow = stepFirst(run, figures);
        stepTheRest(run, steppingWindow, shape, figures);
        restFor(m_options.idle);
        figures.residentSteppedMiB = toMiB(run.child->residentKiB());
        int floor = lowestInk(run, 0, background) + 1;
        finishHalfway(run, steppingWindow, shape, floor, figures);
        floor = lowestInk(run, floor, background) + 1;
        for (int n = 0; n < pressesAfterStepping && floor + blockRoom <= run.client.height; ++n) {
            restFor(m_options.gap);
            pressBesideSteps(run, floor, figures);
            floor = lowestInk(run, floor, background) + 1;
        }
        stop(run);
        return figures;
    }

    // Resident memory, in MiB, of a fresh process as tall as measureStepping makes it, after one
    // press and a rest: the program as it is for a pupil who never steps.
    double measurePressedMemory(const Subject& subject)
    {
        Run run = start(subject);
        makeTall(run);
        idle(run);
        int textFloor = 0;
        (void)press(run, textFloor, backgroundOf(run), subject.pressedFace);
        restFor(m_options.idle);
        const double resident = toMiB(run.child->residentKiB());
        stop(run);
        return resident;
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

    [[nodiscard]] Area onScreen(const Area& area) const
    {
        return area.intersected({0, 0, m_control.screenWidth(), m_control.screenHeight()});
    }

    // Where a press's block from `floor` down can be, in the client area.
    [[nodiscard]] static Area blockArea(const Run& run, int floor)
    {
        return {run.client.x, run.client.y + floor, run.client.width,
                std::min(blockRoom, run.client.height - floor)};
    }

    // The stepping window's area on screen, which must leave Form1 in sight.
    Area steppingAreaBeside(Window window, const Run& run)
    {
        const Area area = onScreen(m_control.windowArea(window));
        if (!area.intersected(run.client).empty()) {
            fail("the stepping window covers Form1: it needs a screen at least " +
                 std::to_string(run.client.width + area.width + 16) + " wide");
        }
        return area;
    }

    static double msFrom(const Effect& effect, Clock::time_point at)
    {
        return Milliseconds(at - effect.sent).count();
    }

    Clock::time_point sendF8() { return m_control.key(XK_F8); }

    // When the film's area first showed what it ended up showing.
    Clock::time_point shownAsItEnded(const Film& film, const Effect& effect, const char* what)
    {
        const Picture ended = m_control.picture(film.area());
        const std::optional<Clock::time_point> shown = film.firstShowing(
            effect, [&](const Picture& picture) { return picture.pixels == ended.pixels; });
        if (!shown) {
            fail(std::string(what) + " was never drawn");
        }
        return *shown;
    }

    // The first F8, which makes the stepping window: to its mapping and to its first painting
    // that shows all it ended up showing, and to Form1's pixels if it changed any (a run's first
    // steps print nothing). Returns the stepping window.
    Window stepFirst(const Run& run, SteppingFigures& figures)
    {
        const Picture form1 = m_control.picture(run.client);
        Film form1Film(run.client);
        std::optional<Film> steppingFilm;
        Window steppingWindow = 0;
        Clock::time_point mapped;
        const Effect first = settle(
            "first F8", [this] { return sendF8(); },
            [&](const std::vector<ScreenWatch::Report>& batch) {
                for (const ScreenWatch::Report& report : batch) {
                    if (report.kind == ScreenWatch::Report::Kind::Mapped && steppingWindow == 0) {
                        steppingWindow = report.window;
                        mapped = report.at;
                        steppingFilm.emplace(onScreen(m_control.windowArea(steppingWindow)));
                    }
                }
                form1Film.shoot(m_control, batch);
                if (steppingFilm) {
                    steppingFilm->shoot(m_control, batch);
                }
            });
        if (steppingWindow == 0) {
            fail("the first F8 opened no window");
        }
        (void)steppingAreaBeside(steppingWindow, run);
        figures.firstMappedMs = msFrom(first, mapped);
        figures.firstPaintedMs =
            msFrom(first, shownAsItEnded(*steppingFilm, first, "the stepping window"));
        if (m_control.picture(run.client).pixels != form1.pixels) {
            figures.firstForm1Ms = msFrom(first, shownAsItEnded(form1Film, first, "Form1"));
        }
        return steppingWindow;
    }

    // Every later F8 of the run, to the step's last drawing in either window. Which steps print
    // on Form1, and what, is told by its pixels before and after each, and checked against what
    // a run prints.
    void stepTheRest(const Run& run, Window steppingWindow, const RunShape& shape,
                     SteppingFigures& figures)
    {
        Picture form1 = m_control.picture(run.client);
        RunShape printed;
        for (std::size_t step = 2; step <= shape.steps; ++step) {
            const std::string which = "step " + std::to_string(step);
            const Effect effect = settle(
                "F8", [this] { return sendF8(); }, [](const std::vector<ScreenWatch::Report>&) {});
            const std::optional<Clock::time_point> onStepping =
                effect.lastDrawnInto(steppingAreaBeside(steppingWindow, run));
            if (!onStepping) {
                fail(which + " drew nothing in the stepping window");
            }
            const std::optional<Clock::time_point> onForm1 = effect.lastDrawnInto(run.client);
            Picture form1Now = m_control.picture(run.client);
            const NewInk ink = newInk(form1, form1Now);
            form1 = std::move(form1Now);
            if (!ink.any()) {
                figures.silentStepMs.push_back(msFrom(effect, *onStepping));
                figures.laterStepMs.push_back(figures.silentStepMs.back());
                figures.form1DrawnUnchanged += onForm1 ? 1 : 0;
                continue;
            }
            if (!onForm1) {
                fail(which + " changed Form1 with no drawing there");
            }
            const int most = std::max({ink.red, ink.blueOrMagenta, ink.black});
            if (most == 0) {
                fail(which + " changed Form1 in none of a press's colours");
            }
            (most == ink.red             ? printed.elements
             : most == ink.blueOrMagenta ? printed.secondLine
                                         : printed.results)++;
            figures.printingForm1Ms.push_back(msFrom(effect, *onForm1));
            if (figures.firstPrintingStep == 0) {
                figures.firstPrintingStep = step;
                figures.firstPrintingForm1Ms = figures.printingForm1Ms.back();
            }
            figures.printingStepMs.push_back(msFrom(effect, std::max(*onForm1, *onStepping)));
            figures.laterStepMs.push_back(figures.printingStepMs.back());
        }
        if (printed.elements != shape.elements || printed.secondLine != shape.secondLine ||
            printed.results != shape.results) {
            fail("the stepped run printed " + std::to_string(printed.elements) + " elements, " +
                 std::to_string(printed.secondLine) + " on the second line and " +
                 std::to_string(printed.results) + " results; a run prints " +
                 std::to_string(shape.elements) + ", " + std::to_string(shape.secondLine) +
                 " and " + std::to_string(shape.results));
        }
    }

    // A second run stepped halfway, then F5: to the rest of its block whole on Form1, below
    // `floor`, and to the stepping window's last drawing.
    void finishHalfway(const Run& run, Window steppingWindow, const RunShape& shape, int floor,
                       SteppingFigures& figures)
    {
        figures.finishedAtStep = shape.steps / 2;
        for (std::size_t step = 1; step <= figures.finishedAtStep; ++step) {
            (void)settle(
                "F8", [this] { return sendF8(); }, [](const std::vector<ScreenWatch::Report>&) {});
        }
        const Area rest = blockArea(run, floor);
        const Picture before = m_control.picture(rest);
        Film restFilm(rest);
        const Effect finish = settle(
            "F5", [this] { return m_control.key(XK_F5); },
            [&](const std::vector<ScreenWatch::Report>& batch) {
                restFilm.shoot(m_control, batch);
            });
        if (newInk(before, m_control.picture(rest)).black < redPixelsForText) {
            fail("F5 printed no results");
        }
        figures.finishForm1Ms = msFrom(finish, shownAsItEnded(restFilm, finish, "the block"));
        const std::optional<Clock::time_point> steppingRepainted =
            finish.lastDrawnInto(steppingAreaBeside(steppingWindow, run));
        if (!steppingRepainted) {
            fail("F5 left the stepping window as it was");
        }
        figures.finishSteppingMs = msFrom(finish, *steppingRepainted);
    }

    // A press below `floor`, to its new red text (as the timing run has it) and to its block
    // whole.
    void pressBesideSteps(const Run& run, int floor, SteppingFigures& figures)
    {
        const Area block = blockArea(run, floor);
        Film blockFilm(block);
        const Effect pressed = settle(
            "press", [&] { return m_control.click(run.pressX, run.pressY, m_options.hold); },
            [&](const std::vector<ScreenWatch::Report>& batch) {
                blockFilm.shoot(m_control, batch);
            });
        const std::optional<Clock::time_point> text =
            blockFilm.firstShowing(pressed, [](const Picture& picture) {
                const auto bandEnd =
                    picture.pixels.begin() +
                    std::min(newLineBand, picture.area.height) * picture.area.width;
                return std::count(picture.pixels.begin(), bandEnd, red) >= redPixelsForText;
            });
        if (!text) {
            fail("no new red text after a press");
        }
        figures.pressTextMs.push_back(msFrom(pressed, *text));
        figures.pressBlockMs.push_back(
            msFrom(pressed, shownAsItEnded(blockFilm, pressed, "the pressed block")));
    }

    // As tall as the screen: room for two stepped runs and presses after them, and one size for
    // every memory figure of the stepping measurement, whose backing store grows with it.
    void makeTall(Run& run)
    {
        const int tallest = m_control.screenHeight() - run.client.y;
        if (tallest > run.client.height) {
            m_control.resize(run.window, run.client.width, tallest);
            run.client = m_control.windowArea(run.window);
            quiet(100ms, 10s);
        }
    }

    // Takes reports, and so leaves the program alone, for `duration`.
    void restFor(Clock::duration duration)
    {
        const Clock::time_point end = Clock::now() + duration;
        while (take(end)) {
        }
    }

    // Sends a key or a click through `send`, which returns when it left for the server, and
    // takes every report until nothing has been drawn for stepQuiet; `seen` is handed each
    // batch of reports read at once, in order, before the next is taken.
    template <typename Send, typename Seen>
    Effect settle(const char* what, Send send, Seen seen)
    {
        m_watch.discardPending();
        Effect effect;
        effect.sent = send();
        trace(what, effect.sent);
        std::optional<Clock::time_point> lastDrawing;
        for (;;) {
            const Clock::time_point until =
                lastDrawing ? *lastDrawing + stepQuiet : effect.sent + 10s;
            std::optional<ScreenWatch::Report> report = take(until);
            if (!report) {
                if (!lastDrawing) {
                    fail(std::string("nothing was drawn after the ") + what);
                }
                return effect;
            }
            std::vector<ScreenWatch::Report> batch{*report};
            while (std::optional<ScreenWatch::Report> more = take(Clock::now())) {
                batch.push_back(*more);
            }
            for (const ScreenWatch::Report& read : batch) {
                if (read.kind == ScreenWatch::Report::Kind::Drawn) {
                    lastDrawing = std::max(lastDrawing.value_or(read.at), read.at);
                }
            }
            seen(batch);
            effect.reports.insert(effect.reports.end(), batch.begin(), batch.end());
            if (Clock::now() > effect.sent + 60s) {
                fail(std::string("the drawing after the ") + what + " never ended");
            }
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

// The steps' figures, each process's pooled with the others'.
struct SteppingSummary {
    std::vector<double> residentAtStart;
    std::vector<double> residentStepped;
    std::vector<double> residentPressed;
    std::vector<double> firstMapped;
    std::vector<double> firstPainted;
    std::vector<double> firstForm1;
    std::vector<double> firstPrinting;
    std::size_t firstPrintingStep = 0;
    std::vector<double> laterStep;
    std::vector<double> printingForm1;
    std::vector<double> printingStep;
    std::vector<double> silentStep;
    std::vector<double> finishForm1;
    std::vector<double> finishStepping;
    std::vector<double> pressText;
    std::vector<double> pressBlock;
    int form1DrawnUnchanged = 0;
    std::size_t finishedAtStep = 0;

    void add(const SteppingFigures& figures, double pressedResidentMiB)
    {
        const auto append = [](std::vector<double>& to, const std::vector<double>& values) {
            to.insert(to.end(), values.begin(), values.end());
        };
        residentAtStart.push_back(figures.residentAtStartMiB);
        residentStepped.push_back(figures.residentSteppedMiB);
        residentPressed.push_back(pressedResidentMiB);
        firstMapped.push_back(figures.firstMappedMs);
        firstPainted.push_back(figures.firstPaintedMs);
        if (figures.firstForm1Ms) {
            firstForm1.push_back(*figures.firstForm1Ms);
        }
        firstPrinting.push_back(figures.firstPrintingForm1Ms);
        firstPrintingStep = figures.firstPrintingStep;
        append(laterStep, figures.laterStepMs);
        append(printingForm1, figures.printingForm1Ms);
        append(printingStep, figures.printingStepMs);
        append(silentStep, figures.silentStepMs);
        finishForm1.push_back(figures.finishForm1Ms);
        finishStepping.push_back(figures.finishSteppingMs);
        append(pressText, figures.pressTextMs);
        append(pressBlock, figures.pressBlockMs);
        form1DrawnUnchanged += figures.form1DrawnUnchanged;
        finishedAtStep = figures.finishedAtStep;
    }
};

// `text` and spaces after it to `columns` characters; printf would count its UTF-8 bytes.
std::string paddedTo(const std::string& text, std::size_t columns)
{
    const auto characters =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
            return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
        }));
    return text + std::string(columns > characters ? columns - characters : 0, ' ');
}

void printSteppingRow(const std::string& what, const std::vector<double>& values)
{
    std::printf("%s", paddedTo(what, 52).c_str());
    if (values.empty()) {
        std::printf("%*s\n", 10 + noFigureExtraBytes, noFigure);
        return;
    }
    const double worst = *std::max_element(values.begin(), values.end());
    char range[32];
    std::snprintf(range, sizeof range, "%.2f-%.2f ms", quantile(values, 0.1),
                  quantile(values, 0.9));
    std::printf("%7.2f ms %18s %7.2f ms %6zu\n", median(values), range, worst, values.size());
}

void printStepping(const SteppingSummary& s, const RunShape& shape, int starts)
{
    std::printf("\nStepping through a press, ours: %d fresh process%s, %zu steps a run, %d of them"
                " print on Form1\n",
                starts, starts == 1 ? "" : "es", shape.steps, shape.printing());
    std::printf("%-52s%10s %18s %10s %6s\n", "from the key or click to", "median", "10th-90th pct.",
                "worst", "count");
    printSteppingRow("first F8: «Ход выполнения» mapped", s.firstMapped);
    printSteppingRow("first F8: «Ход выполнения» painted, all of it", s.firstPainted);
    if (s.firstForm1.empty()) {
        std::printf("%s%10s\n", paddedTo("first F8: Form1's pixels", 52).c_str(), "none");
    } else {
        printSteppingRow("first F8: Form1's pixels", s.firstForm1);
    }
    printSteppingRow("F8 to step " + std::to_string(s.firstPrintingStep) +
                         ", the first to print: on Form1",
                     s.firstPrinting);
    printSteppingRow("a later F8: the step's last drawing", s.laterStep);
    printSteppingRow("  one of the " + std::to_string(shape.printing()) + " that print: on Form1",
                     s.printingForm1);
    printSteppingRow("  one of the " + std::to_string(shape.printing()) +
                         " that print: its last drawing",
                     s.printingStep);
    printSteppingRow(
        "  one of the " +
            std::to_string(shape.steps - 1 - static_cast<std::size_t>(shape.printing())) +
            " that print nothing",
        s.silentStep);
    printSteppingRow("F5 after step " + std::to_string(s.finishedAtStep) +
                         ": the rest of the block on Form1",
                     s.finishForm1);
    printSteppingRow("F5 after step " + std::to_string(s.finishedAtStep) +
                         ": «Ход выполнения» repainted",
                     s.finishStepping);
    printSteppingRow("a press, same process: the new red text", s.pressText);
    printSteppingRow("a press, same process: its block, all of it", s.pressBlock);
    if (s.form1DrawnUnchanged > 0) {
        std::printf("(%d steps that print nothing drew into Form1 all the same, changing no pixel;"
                    " not counted)\n",
                    s.form1DrawnUnchanged);
    }
    const double atStart = median(s.residentAtStart);
    const double pressed = median(s.residentPressed);
    const double stepped = median(s.residentStepped);
    std::printf("\nresident memory (medians): at start %.1f MiB; after a press, no stepping window"
                " %.1f MiB;\nafter a whole run stepped, «Ход выполнения» open, %.1f MiB (%+.1f MiB"
                " from start, %+.1f MiB from a press)\n",
                atStart, pressed, stepped, stepped - atStart, stepped - pressed);
    const auto within = std::count_if(s.laterStep.begin(), s.laterStep.end(),
                                      [](double ms) { return ms <= frameMs; });
    const double worst = s.laterStep.empty()
                             ? std::nan("")
                             : *std::max_element(s.laterStep.begin(), s.laterStep.end());
    std::printf("\n%-47s %12s %12s  %s\n", "goal", "ours", "limit", "met");
    std::printf("%-47s %8.2f ms  %8.2f ms   %s\n", "every later step within one frame (worst)",
                worst, frameMs, worst <= frameMs ? "yes" : "no");
    std::printf("%-47s %8.2f ms  %8.2f ms   %s\n", "the first F8 within one frame (median)",
                median(s.firstPainted), frameMs, median(s.firstPainted) <= frameMs ? "yes" : "no");
    std::printf("%zd of %zu later steps within one frame.\n", static_cast<std::ptrdiff_t>(within),
                s.laterStep.size());
}

void runStepping(Bench& bench, const Options& options, const Subject& ours)
{
    const RunShape shape = runShape();
    bench.warmUp(ours);
    SteppingSummary summary;
    for (int start = 0; start < options.steppingStarts; ++start) {
        const SteppingFigures figures = bench.measureStepping(ours, shape);
        const double pressed = bench.measurePressedMemory(ours);
        summary.add(figures, pressed);
        std::fprintf(stderr,
                     "stepping %d: first F8 %.2f ms, later steps median %.2f ms, worst %.2f ms, "
                     "F5 %.2f ms, press %.2f ms; %.1f MiB stepped, %.1f MiB pressed\n",
                     start + 1, figures.firstPaintedMs, median(figures.laterStepMs),
                     *std::max_element(figures.laterStepMs.begin(), figures.laterStepMs.end()),
                     figures.finishForm1Ms, median(figures.pressTextMs), figures.residentSteppedMiB,
                     pressed);
    }
    printStepping(summary, shape, options.steppingStarts);
    std::printf("\nEach key and click is sent once nothing has been drawn for %lld ms; a step that"
                " prints is told\nby Form1's pixels before and after it. Resident memory is read"
                " after %lld ms idle.\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(stepQuiet).count()),
                static_cast<long long>(options.idle.count()));
}

const char* usage =
    "usage: press-latency --ours PATH --bare PATH --floor PATH [--gui PATH] [--starts N]\n"
    "                     [--presses N] [--idle-ms N] [--gap-ms N] [--hold-ms N]\n"
    "                     [--memory-presses N] [--resize WxH] [--steps N] [--wine] [--no-timing]\n"
    "                     [--keep-output] [--trace] [--also NAME=PATH]...\n";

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
        } else if (option == "--wine") {
            options.wine = true;
        } else if (option == "--steps") {
            options.steppingStarts = std::stoi(value());
        } else if (option == "--no-timing") {
            options.timing = false;
        } else if (option == "--keep-output") {
            options.keepOutput = true;
        } else if (option == "--trace") {
            options.trace = true;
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
    if (options.ours.empty() ||
        (options.timing && (options.bare.empty() || options.floor.empty()))) {
        fail(usage);
    }
    if (options.starts < 1 || options.presses < 1 || options.memoryPresses < 0) {
        fail("--starts and --presses take a count of at least 1");
    }
    if (options.steppingStarts < 0) {
        fail("--steps takes a count of fresh processes");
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
        if (options.steppingStarts > 0) {
            runStepping(bench, options, ours);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "press-latency: %s\n", error.what());
        return 1;
    }
}
