// One formula call per fractal type, at a point inside the set (or, where the
// type's default picture has no interior, the slowest point found) and at a
// point that escapes after a few iterations. Reports formula iterations per
// second; the limit is 1000 iterations.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.hpp"

namespace vessantor {
namespace {

constexpr std::uint16_t kLimit = 1000;

struct BenchPoint {
    std::uint16_t type;
    const char* name;
    bool coprocessor;
    Real80 insideX, insideY;
    Real80 outsideX, outsideY;
};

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

void BM_Formula(benchmark::State& state, BenchPoint point, bool inside) {
    FractalEngine engine;
    engine.LoadTypeDefaults(point.type);
    engine.params.maxIteration = kLimit;
    engine.SetWindow(0, 0, 319, 199);
    engine.context.hasCoprocessor = point.coprocessor;
    engine.PrepareDraw();
    RenderContext& ctx = engine.context;
    const Real80 x = inside ? point.insideX : point.outsideX;
    const Real80 y = inside ? point.insideY : point.outsideY;
    std::uint64_t iterations = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ctx.formula(ctx, x, y));
        iterations += ctx.iterationCount;
    }
    state.counters["iter/s"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
    state.counters["iter/call"] = ctx.iterationCount;
}

const bool kRegistered = [] {
    for (const BenchPoint& p : kPoints) {
        benchmark::RegisterBenchmark((std::string(p.name) + "/inside").c_str(), BM_Formula, p, true);
        benchmark::RegisterBenchmark((std::string(p.name) + "/outside").c_str(), BM_Formula, p, false);
    }
    return true;
}();

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
