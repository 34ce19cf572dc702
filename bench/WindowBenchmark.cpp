// The window's costs on Qt's offscreen platform: a press handled and painted, a repaint after
// many presses against one after a single press, resident memory after many presses, and a zoom
// key handled and the zoomed window painted, with its memory. The offscreen screen is made large
// enough for 400 %.
#include <window/startup/SessionSettings.h>
#include <window/widgets/FormButton.h>
#include <window/widgets/FormWindow.h>

#include <exercise/ArrayExercise.h>
#include <exercise/ExerciseLook.h>
#include <form/FormDescription.h>
#include <form/StoredDescription.h>
#include <form/Zoom.h>
#include <runtime/ClockSeededRandomSource.h>

#include <QApplication>
#include <QBackingStore>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

form::PrintPreview arrayExercisePreview()
{
    return {{exercise::look::fontBold, exercise::look::fontPoints}, exercise::recurringValues()};
}

struct Program {
    runtime::ClockSeededRandomSource random;
    std::unique_ptr<window::FormWindow> window;
    window::FormButton* button = nullptr;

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
        button = window->findChild<window::FormButton*>(QStringLiteral("Command1"));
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
        program.window->findChild<QWidget*>(QStringLiteral("printedText"))->repaint();
    }
}
BENCHMARK(repaintAfterPresses)->Arg(1)->Arg(10'000)->Unit(benchmark::kMicrosecond);

struct Resident {
    const char* name;
    double kiB;
};

void countGrowth(benchmark::State& state, Resident before, Resident after)
{
    state.counters[before.name] = before.kiB;
    state.counters[after.name] = after.kiB;
    state.counters["growthKiB"] = after.kiB - before.kiB;
}

void residentMemoryAfterPresses(benchmark::State& state)
{
    for (auto _ : state) {
        Program program;
        program.press(10);
        program.window->findChild<QWidget*>(QStringLiteral("printedText"))->repaint();
        const double after10 = residentKiB();
        program.press(100'000 - 10);
        program.window->findChild<QWidget*>(QStringLiteral("printedText"))->repaint();
        countGrowth(state, {"KiBAfter10", after10}, {"KiBAfter100000", residentKiB()});
    }
}
BENCHMARK(residentMemoryAfterPresses)->Iterations(1)->Unit(benchmark::kMillisecond);

void zoomKey(window::FormWindow& window, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(&window, &release);
}

// Until the window has drawn itself whole at its new size: what a person sees change.
void paintedAt(window::FormWindow& window, const QSize& size)
{
    const auto shownSize = [&window] {
        QPaintDevice* device = window.backingStore()->paintDevice();
        return device != nullptr && device->devType() == QInternal::Image
                   ? static_cast<QImage*>(device)->size()
                   : QSize();
    };
    while (shownSize() != size * window.devicePixelRatio()) {
        QGuiApplication::processEvents();
    }
    QGuiApplication::processEvents();
}

// The client area at `percent`, as the description gives it at 100 %.
QSize clientAt(int percent)
{
    static const form::WindowDescription window =
        form::parseFormDescription(form::storedDescription()).window;
    return {form::zoom::scaled(form::twipsToPixels(window.clientWidth), percent),
            form::zoom::scaled(form::twipsToPixels(window.clientHeight), percent)};
}

// Up by the keys to `percent`, drawn there.
void zoomUpTo(window::FormWindow& window, int percent)
{
    while (window.zoom() < percent) {
        zoomKey(window, Qt::Key_Plus);
    }
    paintedAt(window, clientAt(percent));
}

// A zoom key, from the step below, into 200 % or 400 %, with a window full of text (20
// presses): the key handled, the window resized and drawn whole at the new size.
void zoomKeyHandledAndPainted(benchmark::State& state)
{
    const int target = static_cast<int>(state.range(0));
    const int below = *form::zoom::stepBelow(target);
    Program program;
    program.press(20);
    zoomUpTo(*program.window, below);
    const QSize small = program.window->size();
    const QSize large = clientAt(target);
    for (auto _ : state) {
        zoomKey(*program.window, Qt::Key_Plus);
        paintedAt(*program.window, large);
        state.PauseTiming();
        zoomKey(*program.window, Qt::Key_Minus);
        paintedAt(*program.window, small);
        state.ResumeTiming();
    }
}
BENCHMARK(zoomKeyHandledAndPainted)
    ->ArgName("intoPercent")
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);

// A press in sight on a window at a zoom: its six lines drawn at that size.
void pressAtZoomHandledAndPainted(benchmark::State& state)
{
    const int target = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        zoomUpTo(*program->window, target);
        program->press(1);
        state.ResumeTiming();
        program->button->click();
        QGuiApplication::processEvents();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(pressAtZoomHandledAndPainted)
    ->ArgName("percent")
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond);

void residentMemoryAtZoom(benchmark::State& state)
{
    for (auto _ : state) {
        Program program;
        program.press(20);
        program.window->findChild<QWidget*>(QStringLiteral("printedText"))->repaint();
        const double atNormal = residentKiB();
        zoomUpTo(*program.window, 400);
        program.window->findChild<QWidget*>(QStringLiteral("printedText"))->repaint();
        countGrowth(state, {"KiBAt100", atNormal}, {"KiBAt400", residentKiB()});
    }
}
BENCHMARK(residentMemoryAtZoom)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt as the program runs it, its glyph cache for the zoomed text too.
    const window::session::Environment environment = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    };
    for (const window::session::Setting& setting :
         window::session::chooseSettings(environment, {[] { return false; }})) {
        qputenv(setting.name.c_str(), QByteArray::fromStdString(setting.value));
    }
    QTemporaryDir work;
    QFile screens(work.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly) ||
        screens.write(R"({"screens": [{"name": "large", "width": 2560, "height": 1600}]})") < 0) {
        return 1;
    }
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
