// The MANDELBROT and JULIA row forms (the two-pixel kernel) against the
// one-pixel loop on the same rows: the default views at the poster's 100
// iterations and at 5000, and the deep seahorse view at 10000. Reports
// iterations per second (with the cycle watch on, the steps it skips count
// too); ns per iteration is the inverse. A kernel with another lane count is
// measured here by adding it to the rows' forms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/two_pixel_kernel.hpp"

namespace vessantor {
namespace {

struct LaneView {
    const char* name;
    std::uint16_t type;
    std::uint16_t limit;
    bool deep;  // the seahorse view instead of the type's default plane
};

const LaneView kViews[] = {
    {"MANDELBROT-default/100", 1, 100, false},
    {"MANDELBROT-default/5000", 1, 5000, false},
    {"MANDELBROT-seahorse/10000", 1, 10000, true},
    {"JULIA-default/100", 5, 100, false},
    {"JULIA-default/5000", 5, 5000, false},
};

// 64 rows of 1024 points across the view, x by repeated addition as the
// Normal pass takes them.
struct LaneRows {
    static constexpr int kWidth = 1024, kRows = 64;
    std::vector<Real80> x;
    std::vector<Real80> y;
    FractalEngine engine;

    explicit LaneRows(const LaneView& view) {
        engine.LoadTypeDefaults(view.type);
        if (view.deep)
            engine.SetCorners(-0.7436530295371510L, 0.1318185902053300L, -0.7436347445371510L,
                              0.1318332182053300L);
        engine.SetMaxIteration(view.limit);
        engine.SetWindow(0, 0, kWidth - 1, kRows - 1);
        engine.context.hasCoprocessor = true;
        engine.PrepareDraw();
        const FractalParams& p = engine.params;
        const Real80 stepX = (p.xmax - p.xmin) / (kWidth - 1), stepY = (p.ymax - p.ymin) / (kRows - 1);
        for (Real80 v = p.xmin; x.size() < kWidth; v = v + stepX) x.push_back(v);
        for (int row = 0; row < kRows; ++row) y.push_back(p.ymax - static_cast<Real80>(row) * stepY);
    }
};

struct IterationSum {
    std::uint64_t iterations = 0;
    static void Take(void* data, std::size_t, std::uint16_t, RenderContext& ctx) {
        static_cast<IterationSum*>(data)->iterations += ctx.iterationCount;
    }
};

// The one-pixel loop as a row form.
void OnePixelRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data) {
    for (std::size_t i = 0; i < count; ++i) sink(data, i, ctx.formula(ctx, x[i], y), ctx);
}

void BM_Lanes(benchmark::State& state, LaneView view, int lanes) {
    LaneRows rows(view);
    RenderContext& ctx = rows.engine.context;
    const RowFormulaFn row = lanes == 1 ? OnePixelRow : view.type == 5 ? JuliaRow : MandelbrotRow;
    IterationSum sum;
    for (auto _ : state)
        for (const Real80 y : rows.y) row(ctx, rows.x.data(), rows.x.size(), y, IterationSum::Take, &sum);
    state.counters["iter/s"] = benchmark::Counter(static_cast<double>(sum.iterations), benchmark::Counter::kIsRate);
}

const bool kRegistered = [] {
    for (const LaneView& view : kViews)
        for (const int lanes : {1, 2})
            benchmark::RegisterBenchmark((std::string("BM_Lanes/") + view.name + "/lanes:" + std::to_string(lanes)).c_str(),
                                         BM_Lanes, view, lanes)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
