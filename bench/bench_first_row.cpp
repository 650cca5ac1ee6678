// What a user waits for after "Draw Fractal now": the first row on the
// screen and the whole picture, for the default view (MANDELBROT with its
// defaults, maxIteration 50) at 1280 x 1024 in 256 colours, in the render
// style the dialog offers first (Fast) and in the Normal style, on one
// thread and on all cores.
//
// The benchmark's time is the whole picture; the counter first_row_ms is the
// time until the first row was written (the first progress report after the
// start), averaged over the iterations.
//
// The InWindow variants draw as the program does in its SDL window: the
// window's frontend is the machine's input host, so every poll between rows
// may present a frame, and the drawing makes its own worker pool. Their
// first_visible_ms is the time until the first frame with a drawn row was
// sent to the window, and their time the drawing plus the frame that shows
// its end. The window is a real one when DISPLAY is set (run under xvfb-run),
// else one of SDL's dummy driver; the label names the driver.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_window.hpp"

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "engine/worker_pool.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

using Clock = std::chrono::steady_clock;

// MANDELBROT's default view at 1280 x 1024 in 256 colours.
void SetDefaultView(FractalEngine& engine, std::uint8_t style) {
    engine.SetWindow(0, 0, 1279, 1023);
    engine.SetVideoMode(5, 8);
    engine.SetRenderStyle(style);
}

void DrawDefaultView(benchmark::State& state, std::uint8_t style) {
    Machine machine;
    GraphicsDevice device(machine);
    FractalEngine engine;
    device.SetGraphMode(1279, 1023, 8);
    SetDefaultView(engine, style);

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

void DrawDefaultViewInWindow(benchmark::State& state, std::uint8_t style) {
    Machine machine;
    GraphicsDevice device(machine);
    FractalEngine engine;
    SetDefaultView(engine, style);
    std::unique_ptr<SdlFrontend> window = OpenBenchWindow(machine, state);
    if (!window) return;

    const unsigned threads = static_cast<unsigned>(state.range(0));
    DrawOptions options;
    options.threads = threads;
    device.SetGraphMode(1279, 1023, 8);
    Clock::time_point visible;
    bool seen = false;
    std::uint64_t sentBefore = 0;
    options.progress = [&](std::int32_t, std::int32_t) {
        if (!seen && window->FramesSent() > sentBefore) {
            visible = Clock::now();
            seen = true;
        }
    };
    double visibleMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->Present();  // the screen before, as the dialog leaves it
        device.SetGraphMode(1279, 1023, 8);
        engine.SetPosition(0, 0);
        seen = false;
        sentBefore = window->FramesSent();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        Draw(engine, device, machine, options);
        window->Present();
        if (!seen) visible = Clock::now();
        visibleMs += std::chrono::duration<double, std::milli>(visible - start).count();
    }
    state.counters["first_visible_ms"] = benchmark::Counter(visibleMs, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = threads == 0 ? HardwareThreads() : threads;
    machine.input.host = nullptr;
    window.reset();
}

void BM_DefaultViewFastInWindow(benchmark::State& state) { DrawDefaultViewInWindow(state, kRenderFast); }
void BM_DefaultViewNormalInWindow(benchmark::State& state) { DrawDefaultViewInWindow(state, kRenderNormal); }
BENCHMARK(BM_DefaultViewFastInWindow)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DefaultViewNormalInWindow)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr std::int32_t kEscRow = 400;  // where the set begins to cost its limit

void BM_EscDuringDrawingInWindow(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    FractalEngine engine;
    SetDefaultView(engine, kRenderNormal);
    engine.SetMaxIteration(static_cast<std::uint16_t>(state.range(1)));
    std::unique_ptr<SdlFrontend> window = OpenBenchWindow(machine, state);
    if (!window) return;
    if (std::getenv("DISPLAY") == nullptr ||
        std::system("xdotool search --name '^Vessantor' windowfocus --sync >/dev/null 2>&1") != 0) {
        state.SkipWithError("no X server or no xdotool");
        machine.input.host = nullptr;
        return;
    }

    DrawOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    Clock::time_point pressed;
    std::int32_t rowsAfter = -1;
    options.progress = [&](std::int32_t done, std::int32_t) {
        if (rowsAfter >= 0) {
            ++rowsAfter;
        } else if (done == kEscRow) {
            if (std::system("xdotool key Escape") != 0) state.SkipWithError("xdotool key failed");
            pressed = Clock::now();
            rowsAfter = 0;
        }
    };
    double rowsAfterSum = 0, stopMs = 0, rowMs = 0;
    for (auto _ : state) {
        device.SetGraphMode(1279, 1023, 8);
        window->Present();
        machine.input.keys.clear();
        engine.SetPosition(0, 0);
        rowsAfter = -1;
        const Clock::time_point start = Clock::now();
        Draw(engine, device, machine, options);
        const Clock::time_point end = Clock::now();
        if (rowsAfter < 0) {
            state.SkipWithError("the drawing ended before the Esc row");
            break;
        }
        rowsAfterSum += rowsAfter;
        stopMs += std::chrono::duration<double, std::milli>(end - pressed).count();
        rowMs += std::chrono::duration<double, std::milli>(pressed - start).count() / kEscRow;
    }
    state.counters["rows_after_esc"] = benchmark::Counter(rowsAfterSum, benchmark::Counter::kAvgIterations);
    state.counters["stop_ms"] = benchmark::Counter(stopMs, benchmark::Counter::kAvgIterations);
    state.counters["row_ms"] = benchmark::Counter(rowMs, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = options.threads == 0 ? HardwareThreads() : options.threads;
    machine.input.host = nullptr;
    window.reset();
}
BENCHMARK(BM_EscDuringDrawingInWindow)
    ->ArgNames({"threads", "limit"})
    ->Args({1, 50})
    ->Args({0, 50})
    ->Args({1, 5000})
    ->Args({0, 5000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
