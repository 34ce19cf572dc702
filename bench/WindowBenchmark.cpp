// The window's costs on Qt's offscreen platform: a press handled and painted, a repaint after
// many presses against one after a single press, and resident memory after many presses.
#include "FormWindow.h"
#include "WindowButton.h"
#include "exercise/ArrayExercise.h"
#include "exercise/ExerciseLook.h"
#include "form/FormDescription.h"
#include "form/StoredDescription.h"
#include "runtime/ClockSeededRandomSource.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

form::PrintPreview arrayExercisePreview()
{
    return {{exercise::look::fontBold, exercise::look::fontPoints}, exercise::recurringValues()};
}

struct Program {
    runtime::ClockSeededRandomSource random;
    std::unique_ptr<window::FormWindow> window;
    window::WindowButton* button = nullptr;

    Program()
    {
        const form::ClickHandlers handlers = {{"RunArrayExercise",
                                               {[this](exercise::PrintSurface& surface) {
                                                    exercise::RunArrayExercise(surface, random);
                                                },
                                                arrayExercisePreview()}}};
        window = std::make_unique<window::FormWindow>(
            form::parseFormDescription(form::storedDescription()), handlers);
        window->show();
        button = window->findChild<window::WindowButton*>(QStringLiteral("Command1"));
        // The first turn paints the window, the next gets its texts ready, as on screen.
        QGuiApplication::processEvents();
        QGuiApplication::processEvents();
    }

    void press(int times)
    {
        for (int i = 0; i < times; ++i) {
            button->click();
        }
        QGuiApplication::processEvents();
    }
};

double residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// A press whose six lines are all in sight, on a fresh window: the first press (every text still
// to be laid out) or the second (the element values' texts already laid out).
void pressInSightHandledAndPainted(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        program->press(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        program->button->click();
        QGuiApplication::processEvents(); // paints what the press changed, as on screen
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(pressInSightHandledAndPainted)
    ->ArgName("pressesBefore")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// Press after press on one window: soon what a press prints is out of sight.
void laterPressHandledAndPainted(benchmark::State& state)
{
    Program program;
    for (auto _ : state) {
        program.button->click();
        QGuiApplication::processEvents();
    }
}
BENCHMARK(laterPressHandledAndPainted)->Unit(benchmark::kMicrosecond);

void repaintAfterPresses(benchmark::State& state)
{
    Program program;
    program.press(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        program.window->redraw();
    }
}
BENCHMARK(repaintAfterPresses)->Arg(1)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void residentMemoryAfterPresses(benchmark::State& state)
{
    for (auto _ : state) {
        Program program;
        program.press(10);
        program.window->redraw();
        const double after10 = residentKiB();
        program.press(100'000 - 10);
        program.window->redraw();
        const double after100000 = residentKiB();
        state.counters["KiBAfter10"] = after10;
        state.counters["KiBAfter100000"] = after100000;
        state.counters["growthKiB"] = after100000 - after10;
    }
}
BENCHMARK(residentMemoryAfterPresses)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
