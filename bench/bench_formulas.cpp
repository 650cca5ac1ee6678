// One formula call per fractal type, at a point inside the set (or, where the
// type's default picture has no interior, the slowest point found) and at a
// point that escapes after a few iterations. Reports formula iterations per
// second; the limit is 1000 iterations.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/formulas_mandel_julia.hpp"
#include "engine/two_pixel_kernel.hpp"

namespace vessantor {
namespace {

// Assigned straight to params.maxIteration in BM_Formula, so it bounds the single-point benchmarks
// only; the row benchmarks further down set their own limits of 10000 and 100.
constexpr std::uint16_t kLimit = 1000;

// One benchmark subject: a fractal type and two points in its plane. coprocessor is copied into
// the context before PrepareDraw, so one type can be measured under both settings.
struct BenchPoint {
    std::uint16_t type;
    const char* name;
    bool coprocessor;
    Real80 insideX, insideY;
    Real80 outsideX, outsideY;
};

// Types 1 and 5 appear twice with the same coordinates and differ only in the coprocessor flag, so
// the gap between such a pair comes from that setting and not from the point.
const BenchPoint kPoints[] = {
    {1, "MANDELBROT", true, -0.1L, 0.1L, -1.925L, 0.15L},
    {1, "MANDELBROT-generic", false, -0.1L, 0.1L, -1.925L, 0.15L},
    {2, "MANDEL-BIO", true, -0.1L, 0.1L, -1.925L, 0.9L},
    {3, "MANDEL-POWER", true, -0.1L, 0.1L, -1.925L, 0.075L},
    {4, "MANDEL-BIO-POWER", true, -0.1L, 0.1L, -1.925L, 0.9L},
    {5, "JULIA", true, -0.3L, -0.8L, -0.8L, 0.7L},
    {5, "JULIA-generic", false, -0.3L, -0.8L, -0.8L, 0.7L},
    {6, "JULIA-BIO", true, -0.3L, -0.8L, -1.6L, 0.2L},
    {7, "JULIA-POWER", true, -0.3L, -0.8L, -0.8L, 0.7L},
    {8, "JULIA-BIO-POWER", true, -0.3L, -0.8L, -1.6L, 0.2L},
    {9, "SKAT", true, -1.0L, 1.0L, -1.125L, 0.875L},
    {10, "HALFCHAOS", true, -1.9L, 0.0L, -1.9L, 1.1L},
    {11, "CHAOS", true, 0.1L, 0.1L, -2.85L, 2.85L},
    {12, "NEWTON", true, -1.9L, 1.9L, -1.4L, 0.0L},
    {13, "SPIDER", true, -1.325L, 0.375L, -1.55L, 0.15L},
    {14, "MANDEL-SPHERE", true, -0.7L, 0.3L, -0.7L, 0.45L},
    {15, "MANDEL-DUAL", true, -0.35L, 0.05L, -0.45L, 0.25L},
    {16, "NEWTONBASIS", true, -1.9L, 1.9L, -0.2L, -0.9L},
    {17, "MANDELFUNCTION", true, -1.9L, 0.3L, -1.2L, 0.5L},
    {18, "LAMBDAFUNCTION", true, 0.0L, 0.0L, -2.85L, 1.05L},
};

// Times ctx.formula alone: engine setup happens once, ahead of the timed loop. The order of the
// setup matters: the type's defaults are loaded first so that the limit stands over them, and the
// context flags are in place before PrepareDraw, after which ctx.formula is called.
void BM_Formula(benchmark::State& state, BenchPoint point, bool inside, bool cycles) {
    FractalEngine engine;
    engine.LoadTypeDefaults(point.type);
    engine.params.maxIteration = kLimit;
    engine.SetWindow(0, 0, 319, 199);
    engine.context.hasCoprocessor = point.coprocessor;
    engine.context.shortcuts.cycles = cycles;
    engine.PrepareDraw();
    RenderContext& ctx = engine.context;
    const Real80 x = inside ? point.insideX : point.outsideX;
    const Real80 y = inside ? point.insideY : point.outsideY;
    std::uint64_t iterations = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ctx.formula(ctx, x, y));
        // The count is read after each call because the next call works on the same context.
        iterations += ctx.iterationCount;
    }
    // The sum over all calls becomes a rate, while iter/call is the last call's count, which can
    // stand for the rest since the point never changes.
    state.counters["iter/s"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
    state.counters["iter/call"] = ctx.iterationCount;
}

// The bool exists only so that its initialiser runs before main, when the benchmark library has
// yet to look at its list. 20 points, two positions and two cycle settings give 80 benchmarks,
// with names such as "NEWTON/inside/cycles:off".
const bool kRegistered = [] {
    for (const BenchPoint& p : kPoints)
        for (const bool inside : {true, false})
            for (const bool cycles : {false, true})
                benchmark::RegisterBenchmark((std::string(p.name) + (inside ? "/inside" : "/outside") +
                                              (cycles ? "/cycles:on" : "/cycles:off"))
                                                 .c_str(),
                                             BM_Formula, p, inside, cycles);
    return true;
}();

// The benchmark view's points, x by repeated addition as the Normal pass
// takes them, y by multiplication (each row stands alone here).
struct SeahorseRows {
    static constexpr int kWidth = 1280, kHeight = 1024, kRowStep = 16;
    const Real80 xmin = -0.7436530295371510L, xmax = -0.7436347445371510L;
    const Real80 ymin = 0.1318185902053300L, ymax = 0.1318332182053300L;
    std::vector<Real80> x;
    std::vector<Real80> y;
    RenderContext ctx;

    explicit SeahorseRows(bool cycles) {
        const Real80 stepX = (xmax - xmin) / (kWidth - 1), stepY = (ymax - ymin) / (kHeight - 1);
        // Stops at kWidth - 1 = 1279 points, so the last one lies one step short of xmax.
        for (Real80 v = xmin; x.size() < kWidth - 1; v = v + stepX) x.push_back(v);
        // Rows 0, 16, ... 1008 make 64 rows from ymax downwards, so one pass covers 64 * 1279 =
        // 81856 points.
        for (int row = 0; row < kHeight - 1; row += kRowStep) y.push_back(ymax - static_cast<Real80>(row) * stepY);
        // No engine prepares this context; the limit, the bailout and the cycle switch are set by
        // hand.
        ctx.iterationLimit = 10000;
        ctx.bailoutValue = 4;
        ctx.shortcuts.cycles = cycles;
    }
};

struct IterationSum {
    std::uint64_t iterations = 0;
    // Static, so that it can be passed as a plain function, with the sum travelling through data.
    // The row form must have the point's count in ctx when it calls. Index and result are ignored,
    // so the order in which points arrive does not change the sum.
    static void Take(void* data, std::size_t, std::uint16_t, RenderContext& ctx) {
        static_cast<IterationSum*>(data)->iterations += ctx.iterationCount;
    }
};

void BM_SeahorseRows(benchmark::State& state, bool twoPixel, bool cycles) {
    SeahorseRows rows(cycles);
    IterationSum sum;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one pass whatever number of passes the
        // library chooses, and the totals of the variants can be compared directly.
        sum.iterations = 0;
        for (const Real80 y : rows.y) {
            if (twoPixel) {
                MandelbrotRow(rows.ctx, rows.x.data(), rows.x.size(), y, IterationSum::Take, &sum);
                continue;
            }
            for (const Real80 x : rows.x) {
                // The one-pixel path has no sink, so it adds the count itself, over the same
                // points as the row form.
                benchmark::DoNotOptimize(MandelbrotCoprocessor(rows.ctx, x, y));
                sum.iterations += rows.ctx.iterationCount;
            }
        }
    }
    state.counters["iterations"] = static_cast<double>(sum.iterations);
}

const bool kRowsRegistered = [] {
    for (const bool twoPixel : {false, true})
        for (const bool cycles : {false, true})
            benchmark::RegisterBenchmark((std::string("BM_SeahorseRows/") + (twoPixel ? "two-pixel" : "one-pixel") +
                                          (cycles ? "/cycles:on" : "/cycles:off"))
                                             .c_str(),
                                         BM_SeahorseRows, twoPixel, cycles)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

// The poster's usual view: the default MANDELBROT view at 100 iterations,
// where a point runs about 21 steps, so that what the row form spends around
// the kernel per point weighs as much as the steps. Pieces of 160 points, as
// the Normal pass hands them out.
void BM_DefaultViewRows(benchmark::State& state, bool julia) {
    constexpr int kSide = 1024, kPiece = 160;
    RenderContext ctx;
    ctx.iterationLimit = 100;
    ctx.bailoutValue = 4;
    // Set for both views, though only the julia flag decides which row form runs.
    ctx.specials[0] = 0.325L;
    ctx.specials[1] = -0.043L;
    const Real80 xmin = -2, xmax = julia ? 2 : 1, ymax = julia ? 2 : 1.5L;
    // Both steps come out equal, 3 / 1023 for MANDELBROT and 4 / 1023 for JULIA, so the points
    // form a square grid.
    const Real80 step = (xmax - xmin) / (kSide - 1), stepY = 2 * ymax / (kSide - 1);
    std::vector<Real80> x;
    for (Real80 v = xmin; x.size() < kSide; v = v + step) x.push_back(v);
    IterationSum sum;
    std::uint64_t points = 0;
    for (auto _ : state) {
        sum.iterations = 0;
        for (int row = 0; row < kSide; ++row) {
            const Real80 y = ymax - static_cast<Real80>(row) * stepY;
            for (std::size_t first = 0; first < x.size(); first += kPiece) {
                // 1024 is no multiple of 160: each row is six full pieces and a last one of 1024 -
                // 960 = 64 points.
                const std::size_t count = std::min<std::size_t>(kPiece, x.size() - first);
                (julia ? JuliaRow : MandelbrotRow)(ctx, x.data() + first, count, y, IterationSum::Take, &sum);
            }
        }
        // Unlike the iterations, the points add up over all passes, as a rate needs; one pass adds
        // 1048576. Dividing the iterations counter by that number gives the mean steps per point.
        points += std::uint64_t{kSide} * kSide;
    }
    state.counters["iterations"] = static_cast<double>(sum.iterations);
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

const bool kDefaultRegistered = [] {
    benchmark::RegisterBenchmark("BM_DefaultViewRows/MANDELBROT", BM_DefaultViewRows, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DefaultViewRows/JULIA", BM_DefaultViewRows, true)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace vessantor

// The names registered above are what --benchmark_filter matches, so "cycles:off" picks those
// variants from both families that carry the switch.
BENCHMARK_MAIN();
