// Render passes on 1280 x 1024, MANDELBROT default view, maxIteration 256:
//   BM_Normal/threads:1 against BM_Normal/threads:0 (all cores)
//   BM_Normal/threads:1 against BM_PlainLoop (the same long double iteration
//     over the same points, no device, no colouring)
//   BM_PlainLoop against BM_PlainLoopAllCores: what the machine itself gives
//     on every core, the ceiling for BM_Normal/threads:0
//   BM_CountedNormal against BM_CountedFast: formula evaluations (counter
//     "evals") and time, one thread, through a counting wrapper formula.
//   BM_Sphere, BM_Fast: the other two passes on one thread and on all cores.
//
// The views of the shortcuts, Normal pass, 8 bits, maxIteration 10000:
//   BM_View/<view>/<shortcuts>/threads:<1|0>, shortcuts one of off, cycles
//   (exact cycle detection), kernel (the two-pixel kernel), both. Views:
//   seahorse (the benchmark view, 1280 x 1024), default (-2..1 x -1.5..1.5),
//   minibrot (-1.79..-1.74 x -0.02..0.02) and rabbit (JULIA, p = -0.123 +
//   0.745i, -1.6..1.6 x -1.28..1.28), the last three at 640 x 512. The
//   counter "iterations" (on .../off/threads:1) is the plain loop's total.
//   BM_TypeDefaults/<type>/cycles:<on|off>: each type's default view at
//   160 x 100, maxIteration 500, one thread: where cycle detection pays.
//   BM_BareSeahorse: the plain coprocessor loop over the benchmark view's
//   points, one thread, nothing else: the floor of a pass without shortcuts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <latch>
#include <string>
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

// The coprocessor MANDELBROT iteration, bare: no cycle watch, no context.
[[gnu::noinline]] std::uint16_t BareMandelbrot(Real80 x, Real80 y, Real80 bailout, std::uint32_t limit) {
    Real80 re = 0, im = 0, re2 = 0, im2 = 0;
    std::uint32_t k = 0;
    do {
        im = 2 * re * im + y;
        re = (re2 - im2) + x;
        re2 = re * re;
        im2 = im * im;
        ++k;
    } while (re2 + im2 < bailout && k < limit);
    return static_cast<std::uint16_t>(k);
}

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
            out[i++] = BareMandelbrot(x, y, bailout, kIterations);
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

struct View {
    const char* name;
    std::uint16_t type;
    Real80 xmin, xmax, ymin, ymax;
    std::int32_t width, height;
    Real80 special1 = 0, special2 = 0;
};

const View kViews[] = {
    {"seahorse", 1, -0.7436530295371510L, -0.7436347445371510L, 0.1318185902053300L, 0.1318332182053300L, 1280, 1024},
    {"default", 1, -2, 1, -1.5L, 1.5L, 640, 512},
    {"minibrot", 1, -1.79L, -1.74L, -0.02L, 0.02L, 640, 512},
    {"rabbit", 5, -1.6L, 1.6L, -1.28L, 1.28L, 640, 512, -0.123L, 0.745L},
};
constexpr std::uint16_t kViewIterations = 10000;

void SetUpView(FractalEngine& engine, const View& view) {
    engine.LoadTypeDefaults(view.type);
    engine.SetCorners(view.xmin, view.ymin, view.xmax, view.ymax);
    engine.SetSpecialValues(view.special1, view.special2, 0, 0);
    engine.SetWindow(0, 0, view.width - 1, view.height - 1);
    engine.SetMaxIteration(kViewIterations);
}

// The plain loop's iterations over the view: the formula at each pixel's
// point with every shortcut off.
std::uint64_t PlainIterations(const View& view) {
    FractalEngine engine;
    SetUpView(engine, view);
    engine.context.shortcuts = {false, false};
    engine.PrepareDraw();
    std::uint64_t total = 0;
    Real80 y = engine.params.ymax;
    for (std::int32_t row = 0; row < engine.spanY; ++row, y = y - engine.stepY) {
        Real80 x = engine.params.xmin;
        for (std::int32_t col = 0; col < engine.spanX; ++col, x = x + engine.stepX) {
            engine.context.formula(engine.context, x, y);
            total += engine.context.iterationCount;
        }
    }
    return total;
}

void BM_View(benchmark::State& state, View view, Shortcuts shortcuts, unsigned threads) {
    Machine machine;
    GraphicsDevice device{machine};
    device.SetGraphMode(kWidth, kHeight, 8);
    FractalEngine engine;
    SetUpView(engine, view);
    engine.context.shortcuts = shortcuts;
    WorkerPool pool(threads == 0 ? HardwareThreads() : threads);
    DrawOptions options;
    options.threads = 1;
    options.pool = threads == 1 ? nullptr : &pool;
    for (auto _ : state) {
        engine.SetPosition(0, 0);
        Draw(engine, device, machine, options);
    }
    state.counters["threads"] = threads == 0 ? HardwareThreads() : threads;
    if (!shortcuts.cycles && !shortcuts.twoPixel && threads == 1)
        state.counters["iterations"] = static_cast<double>(PlainIterations(view));
}

const bool kViewsRegistered = [] {
    const std::pair<const char*, Shortcuts> modes[] = {
        {"off", {false, false}}, {"cycles", {true, false}}, {"kernel", {false, true}}, {"both", {true, true}}};
    for (const View& view : kViews)
        for (const auto& [mode, shortcuts] : modes)
            for (const unsigned threads : {1u, 0u})
                benchmark::RegisterBenchmark(
                    (std::string("BM_View/") + view.name + "/" + mode + "/threads:" + std::to_string(threads)).c_str(),
                    BM_View, view, shortcuts, threads)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
    return true;
}();

void BM_TypeDefaults(benchmark::State& state, std::uint16_t type, bool cycles) {
    Machine machine;
    GraphicsDevice device{machine};
    device.SetGraphMode(320, 200, 8);
    FractalEngine engine;
    engine.LoadTypeDefaults(type);
    engine.SetWindow(0, 0, 159, 99);
    engine.SetMaxIteration(500);
    engine.context.shortcuts.cycles = cycles;
    DrawOptions options;
    options.threads = 1;
    for (auto _ : state) {
        engine.SetPosition(0, 0);
        Draw(engine, device, machine, options);
    }
}

const bool kTypesRegistered = [] {
    for (std::uint16_t type = 1; type <= 18; ++type)
        for (const bool cycles : {false, true})
            benchmark::RegisterBenchmark((std::string("BM_TypeDefaults/") + std::to_string(type) +
                                          (cycles ? "/cycles:on" : "/cycles:off"))
                                             .c_str(),
                                         BM_TypeDefaults, type, cycles)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    return true;
}();

// The benchmark view's points through the bare coprocessor loop: x by
// repeated addition, y by multiplication, nothing stored but the counts.
void BM_BareSeahorse(benchmark::State& state) {
    const View& view = kViews[0];
    const Real80 stepX = (view.xmax - view.xmin) / (view.width - 1), stepY = (view.ymax - view.ymin) / (view.height - 1);
    std::vector<std::uint16_t> out(static_cast<std::size_t>(view.width - 1) * (view.height - 1));
    for (auto _ : state) {
        std::size_t i = 0;
        for (std::int32_t row = 0; row < view.height - 1; ++row) {
            const Real80 y = view.ymax - static_cast<Real80>(row) * stepY;
            Real80 x = view.xmin;
            for (std::int32_t col = 0; col < view.width - 1; ++col, x = x + stepX)
                out[i++] = BareMandelbrot(x, y, 4, kViewIterations);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareSeahorse)->Unit(benchmark::kMillisecond)->UseRealTime();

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
