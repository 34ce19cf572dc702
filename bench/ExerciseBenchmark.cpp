// The cost of one press's computation, with the surface doing nothing, and of the number text.
#include "exercise/ArrayExercise.h"
#include "exercise/PrintSurface.h"
#include "runtime/ClockSeededRandomSource.h"
#include "runtime/NumberText.h"

#include <benchmark/benchmark.h>

namespace {

// Each override hands its argument to DoNotOptimize, so the compiler cannot drop the work that led
// to it although nothing is drawn.
class DiscardingSurface final : public exercise::PrintSurface {
public:
    void setFontBold(bool bold) override { benchmark::DoNotOptimize(bold); }
    void setFontSize(std::int16_t points) override { benchmark::DoNotOptimize(points); }
    void setForeColor(exercise::Color color) override { benchmark::DoNotOptimize(color); }
    void print(std::span<const exercise::PrintItem> items) override
    {
        // The items are not turned into text here, so wholeRun leaves that cost out; integerText
        // and singleText time it.
        benchmark::DoNotOptimize(items.data());
    }
};

void wholeRun(benchmark::State& state)
{
    // Surface and random source are made once, outside the loop, so their construction is not
    // timed.
    DiscardingSurface surface;
    runtime::ClockSeededRandomSource random;
    for (auto _ : state) {
        exercise::RunArrayExercise(surface, random);
    }
}
BENCHMARK(wholeRun);

void integerText(benchmark::State& state)
{
    std::int16_t value = -7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runtime::integerText(value));
        // Walks through -7 to 20 and starts again: 19 gives 20, 20 gives -7.
        value = static_cast<std::int16_t>(value == 20 ? -7 : value + 1);
    }
}
BENCHMARK(integerText);

void singleText(benchmark::State& state)
{
    const float values[] = {0.0F, -5040.0F, 99225.0F, 3.2768E+19F, -481225867264.0F};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runtime::singleText(values[next]));
        // Wraps from index 4 back to 0.
        next = (next + 1) % std::size(values);
    }
}
BENCHMARK(singleText);

} // namespace

BENCHMARK_MAIN();
