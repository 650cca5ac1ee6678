// What a user waits for after "Draw Fractal now": the first row on the
// screen and the whole picture, for the default view (MANDELBROT with its
// defaults, maxIteration 50) at 1280 x 1024 in 256 colours, in the render
// style the dialog offers first (Fast) and in the Normal style, on one
// thread and on all cores.
//
// The benchmark's time is the whole picture; the counter first_row_ms is the
// time until the first row was written (the first progress report after the
// start), averaged over the iterations.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "engine/worker_pool.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

using Clock = std::chrono::steady_clock;

void DrawDefaultView(benchmark::State& state, std::uint8_t style) {
    Machine machine;
    GraphicsDevice device(machine);
    FractalEngine engine;  // MANDELBROT with its defaults
    device.SetGraphMode(1279, 1023, 8);
    engine.SetWindow(0, 0, 1279, 1023);
    engine.SetVideoMode(5, 8);
    engine.SetRenderStyle(style);

    const unsigned threads = static_cast<unsigned>(state.range(0));
    WorkerPool pool(threads == 0 ? HardwareThreads() : threads);
    DrawOptions options;
    options.threads = 1;
    options.pool = threads == 1 ? nullptr : &pool;
    Clock::time_point start;
    Clock::time_point firstRow;
    bool seen = false;
    options.progress = [&](std::int32_t done, std::int32_t) {
        if (seen || done <= 0) return;
        firstRow = Clock::now();
        seen = true;
    };
    double firstRowMs = 0;
    for (auto _ : state) {
        engine.SetPosition(0, 0);
        seen = false;
        start = Clock::now();
        Draw(engine, device, machine, options);
        if (seen) firstRowMs += std::chrono::duration<double, std::milli>(firstRow - start).count();
    }
    state.counters["first_row_ms"] = benchmark::Counter(firstRowMs, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = threads == 0 ? HardwareThreads() : threads;
}

void BM_DefaultViewFast(benchmark::State& state) { DrawDefaultView(state, kRenderFast); }
void BM_DefaultViewNormal(benchmark::State& state) { DrawDefaultView(state, kRenderNormal); }
BENCHMARK(BM_DefaultViewFast)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DefaultViewNormal)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
