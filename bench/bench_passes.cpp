// Render passes on 1280 x 1024, MANDELBROT default view, maxIteration 256:
//   BM_Normal/threads:1 against BM_Normal/threads:0 (all cores)
//   BM_Normal/threads:1 against BM_PlainLoop (the same long double iteration
//     over the same points, no device, no colouring)
//   BM_PlainLoop against BM_PlainLoopAllCores: what the machine itself gives
//     on every core, the ceiling for BM_Normal/threads:0
//   BM_CountedNormal against BM_CountedFast: formula evaluations (counter
//     "evals") and time, one thread, through a counting wrapper formula.
//   BM_Sphere, BM_Fast: the other two passes on one thread and on all cores.
#include <benchmark/benchmark.h>

#include <atomic>
#include <latch>
#include <vector>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "engine/worker_pool.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

constexpr std::int32_t kWidth = 1280;
constexpr std::int32_t kHeight = 1024;
constexpr std::uint16_t kIterations = 256;

struct Bench {
    Machine machine;
    GraphicsDevice device{machine};
    FractalEngine engine;

    explicit Bench(std::uint8_t style) {
        device.SetGraphMode(kWidth, kHeight, 8);
        engine.SetWindow(0, 0, kWidth - 1, kHeight - 1);
        engine.SetMaxIteration(kIterations);
        engine.SetRenderStyle(style);
    }
};

void DrawOn(benchmark::State& state, std::uint8_t style) {
    Bench b(style);
    const unsigned threads = static_cast<unsigned>(state.range(0));
    WorkerPool pool(threads == 0 ? HardwareThreads() : threads);
    DrawOptions options;
    options.threads = 1;
    options.pool = threads == 1 ? nullptr : &pool;
    for (auto _ : state) {
        b.engine.SetPosition(0, 0);
        Draw(b.engine, b.device, b.machine, options);
    }
    state.counters["threads"] = threads == 0 ? HardwareThreads() : threads;
}

void BM_Normal(benchmark::State& state) { DrawOn(state, kRenderNormal); }
void BM_Sphere(benchmark::State& state) { DrawOn(state, kRenderSphere); }
void BM_Fast(benchmark::State& state) { DrawOn(state, kRenderFast); }
BENCHMARK(BM_Sphere)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fast)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Normal)->ArgName("threads")->Arg(1)->Arg(4)->Arg(8)->Arg(14)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The coprocessor MANDELBROT iteration as a bare loop over the pass's points.
struct PlainPicture {
    const Real80 xmin = -2.0L, xmax = 1.0L, ymin = -1.5L, ymax = 1.5L;
    const Real80 stepX = (xmax - xmin) / (kWidth - 1), stepY = (ymax - ymin) / (kHeight - 1);
    const Real80 bailout = 4.0L;
    std::vector<std::uint16_t> out = std::vector<std::uint16_t>(static_cast<std::size_t>(kWidth - 1) * (kHeight - 1));

    // y by multiplication here: rows taken in any order cannot repeat the
    // subtraction. Kept out of line so that every caller runs the same code
    // (inlined into a thread's lambda the compiler made it twice as slow).
    [[gnu::noinline]] void Row(std::int32_t row) {
        const Real80 y = ymax - static_cast<Real80>(row) * stepY;
        std::size_t i = static_cast<std::size_t>(row) * (kWidth - 1);
        Real80 x = xmin;
        for (std::int32_t col = 0; col < kWidth - 1; ++col) {
            Real80 re = 0, im = 0, re2 = 0, im2 = 0;
            std::uint32_t k = 0;
            do {
                im = 2 * re * im + y;
                re = (re2 - im2) + x;
                re2 = re * re;
                im2 = im * im;
                ++k;
            } while (re2 + im2 < bailout && k < kIterations);
            out[i++] = static_cast<std::uint16_t>(k);
            x = x + stepX;
        }
    }
};

void BM_PlainLoop(benchmark::State& state) {
    PlainPicture picture;
    for (auto _ : state) {
        for (std::int32_t row = 0; row < kHeight - 1; ++row) picture.Row(row);
        benchmark::DoNotOptimize(picture.out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ceiling of this machine: the bare loop on every worker of a pool like
// the passes', each worker taking the next row from a shared counter,
// nothing plotted, nothing handed back in order.
void BM_PlainLoopAllCores(benchmark::State& state) {
    PlainPicture picture;
    WorkerPool pool(static_cast<unsigned>(state.range(0)));
    const unsigned threads = pool.Size();
    for (auto _ : state) {
        std::atomic<std::int32_t> next{0};
        std::latch finished(threads);
        for (unsigned t = 0; t < threads; ++t)
            pool.Post([&picture, &next, &finished] {
                for (std::int32_t row = next++; row < kHeight - 1; row = next++) picture.Row(row);
                finished.count_down();
            });
        finished.wait();
        benchmark::DoNotOptimize(picture.out.data());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_PlainLoopAllCores)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

std::atomic<std::int64_t> g_evaluations{0};

// Counts, then hands the point to the selected formula (kept in innerFormula,
// which only the inversion wrapper otherwise uses).
std::uint16_t CountingFormula(RenderContext& ctx, Real80 x, Real80 y) {
    g_evaluations.fetch_add(1, std::memory_order_relaxed);
    return ctx.innerFormula(ctx, x, y);
}

void Counted(benchmark::State& state, std::uint8_t style) {
    Bench b(style);
    DrawOptions options;
    options.threads = 1;
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        b.engine.SetPosition(0, 0);
        b.engine.PrepareDraw();
        b.engine.context.innerFormula = b.engine.context.formula;
        b.engine.context.formula = CountingFormula;
        g_evaluations = 0;
        if (style == kRenderFast)
            DrawFast(b.engine, b.device, b.machine, options);
        else
            DrawNormal(b.engine, b.device, b.machine, options);
        evaluations = g_evaluations.load();
    }
    state.counters["evals"] = static_cast<double>(evaluations);
}

void BM_CountedNormal(benchmark::State& state) { Counted(state, kRenderNormal); }
void BM_CountedFast(benchmark::State& state) { Counted(state, kRenderFast); }
BENCHMARK(BM_CountedNormal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountedFast)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
