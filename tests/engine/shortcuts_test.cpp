// The shortcuts (exact cycle detection, the two-pixel kernel) must change no
// bit of any result: formulas, the kernel and whole drawings are compared
// with the shortcuts on and off.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/cycle_watch.hpp"
#include "engine/formula_select.hpp"
#include "engine/formulas_mandel_julia.hpp"
#include "engine/type_table.hpp"
#include "engine/two_pixel_kernel.hpp"
#include "engine/worker_pool.hpp"
#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::Screen;

constexpr Real80 kNaN = std::numeric_limits<Real80>::quiet_NaN();
constexpr Real80 kInf = std::numeric_limits<Real80>::infinity();

struct Outcome {
    std::uint16_t result = 0;
    std::uint16_t iterations = 0;
    Complex lastZ;
};

::testing::AssertionResult Same(const Outcome& a, const Outcome& b) {
    if (a.result == b.result && a.iterations == b.iterations && SameBits(a.lastZ.re, b.lastZ.re) &&
        SameBits(a.lastZ.im, b.lastZ.im))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result " << a.result << " / " << b.result << ", iterations "
                                         << a.iterations << " / " << b.iterations << ", lastZ (" << a.lastZ.re << ", "
                                         << a.lastZ.im << ") / (" << b.lastZ.re << ", " << b.lastZ.im << ")";
}

Outcome Call(RenderContext ctx, Real80 x, Real80 y) {
    Outcome o;
    o.result = ctx.formula(ctx, x, y);
    o.iterations = ctx.iterationCount;
    o.lastZ = ctx.lastZ;
    return o;
}

// A working context as Draw leaves it for the type's defaults, with the
// limit set afterwards so that 0 and 1 stay possible.
RenderContext ContextFor(std::uint16_t type, bool coprocessor, std::uint32_t limit,
                         const std::function<void(FractalParams&)>& spoil) {
    FractalEngine engine;
    engine.LoadTypeDefaults(type);
    engine.SetWindow(0, 0, 11, 8);
    engine.context.hasCoprocessor = coprocessor;
    if (spoil) spoil(engine.params);
    engine.PrepareDraw();
    engine.context.iterationLimit = static_cast<std::uint16_t>(limit);
    return engine.context;
}

struct Spoil {
    const char* what;
    std::function<void(FractalParams&)> apply;
};

const Spoil kSpoils[] = {
    {"defaults", {}},
    {"NaN specials", [](FractalParams& p) { p.specialValues = {kNaN, kNaN, kNaN, kNaN}; }},
    {"infinite specials", [](FractalParams& p) { p.specialValues = {kInf, -kInf, kInf, -kInf}; }},
    {"bailout NaN", [](FractalParams& p) { p.bailout = kNaN; }},
    {"bailout infinite", [](FractalParams& p) { p.bailout = kInf; }},
    {"bailout 0", [](FractalParams& p) { p.bailout = 0; }},
};

// A grid over the type's default plane, and the points a file can make.
std::vector<std::pair<Real80, Real80>> PointsOf(std::uint16_t type, int columns, int rows) {
    const FractalTypeRow& row = FractalTypeTable(type);
    std::vector<std::pair<Real80, Real80>> points;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            points.emplace_back(row.xmin + (row.xmax - row.xmin) * i / (columns - 1),
                                row.ymax - (row.ymax - row.ymin) * j / (rows - 1));
    for (Real80 v : {0.0L, -0.0L, kNaN, kInf}) points.emplace_back(v, 0.0L);
    points.emplace_back(0.25L, -0.0L);
    return points;
}

TEST(Shortcuts, EveryFormulaGivesTheSameResultAndIterateWithCyclesOnAndOff) {
    struct Formula {
        std::uint16_t type;
        bool coprocessor;
    };
    std::vector<Formula> formulas{{1, false}, {5, false}};
    for (std::uint16_t type = 1; type <= 18; ++type) formulas.push_back({type, true});
    // The long limit costs the plain loop every iteration of every inner
    // point: a smaller grid there.
    const std::pair<std::uint32_t, int> limits[] = {{0, 5}, {1, 5}, {2, 5}, {700, 9}, {65535, 3}};
    for (const Formula& f : formulas)
        for (const Spoil& spoil : kSpoils)
            for (const auto& [limit, grid] : limits) {
                RenderContext plain = ContextFor(f.type, f.coprocessor, limit, spoil.apply);
                plain.shortcuts.cycles = false;
                RenderContext quick = plain;
                quick.shortcuts.cycles = true;
                for (const auto& [x, y] : PointsOf(f.type, grid, grid))
                    ASSERT_TRUE(Same(Call(plain, x, y), Call(quick, x, y)))
                        << "type " << f.type << (f.coprocessor ? "" : " generic") << ", " << spoil.what << ", limit "
                        << limit << ", point (" << x << ", " << y << ")";
            }
}

// The watch jumps only for a repeat of every byte, by whole periods, and
// never past the last step at which the loop still goes on.
TEST(CycleWatch, JumpsByWholePeriodsOnlyForABitExactRepeat) {
    struct Case {
        const char* what;
        std::vector<Real80> cycle;  // the first part of the state runs through these; none: never repeats
        std::uint32_t period;
    };
    const Case cases[] = {
        {"period 3", {0.5L, -0.25L, 0.125L}, 3},
        {"+0 and -0 alternate: period 2, not 1", {0.0L, -0.0L}, 2},
        {"a NaN that stays", {kNaN}, 1},
        {"no repeat", {}, 0},
    };
    const std::uint32_t countLimit = 1002;  // the loop goes on up to step 1001
    for (const Case& c : cases) {
        CycleWatch<2> watch(true);
        std::uint32_t k = 1, jumpedFrom = 0, jumpedTo = 0;
        for (; k < 600 && jumpedTo == 0; ++k) {
            const Real80 first = c.cycle.empty() ? 1.0L / k : c.cycle[k % c.cycle.size()];
            if (!watch.Due(k, first, 1.0L)) continue;
            const std::uint32_t next = watch.Look(k, {first, 1.0L}, countLimit);
            if (next != k) jumpedFrom = k, jumpedTo = next;
        }
        if (c.period == 0) {
            EXPECT_EQ(jumpedTo, 0u) << c.what;
            continue;
        }
        ASSERT_NE(jumpedTo, 0u) << c.what;
        EXPECT_EQ((jumpedTo - jumpedFrom) % c.period, 0u) << c.what;
        EXPECT_LE(jumpedTo, countLimit - 1) << c.what;
        EXPECT_GT(jumpedTo + c.period, countLimit - 1) << c.what;
    }
    CycleWatch<2> off(false);
    for (std::uint32_t k = 1; k < 300; ++k) EXPECT_FALSE(off.Due(k, 0.5L, 1.0L));
}

// The points of a row whose lanes finish at very different steps: inner
// points (a cycle, or the limit), points that escape at once, after a few
// steps, after many, and points that make NaN or infinite iterates.
std::vector<Real80> MixedRow() {
    return {-0.1L, 2.0L,   -0.75L,  0.3L,  -2.0L, 0.26L,  -1.25L, kNaN,   0.0L,   -0.0L,
            1.0L,  -1.76L, 0.2501L, -0.5L, kInf,  -1.4L,  0.35L,  -1.0L, 0.2L,   -1.9L,
            -0.7436530295371510L, -0.743640L, -0.74364L, 0.28L, -1.2L, 0.01L, 0.45L};
}

struct Collected {
    std::vector<Outcome> outcomes;
    std::vector<int> seen;

    static void Take(void* data, std::size_t index, std::uint16_t result, RenderContext& ctx) {
        Collected& c = *static_cast<Collected*>(data);
        c.outcomes.at(index) = {result, ctx.iterationCount, ctx.lastZ};
        ++c.seen.at(index);
    }
};

TEST(TwoPixelKernel, AgreesWithTheOnePixelLoopWhereTheLanesExitAtDifferentSteps) {
    struct Kind {
        const char* name;
        FormulaFn one;
        RowFormulaFn row;
        std::uint16_t type;
    };
    const Kind kinds[] = {{"MANDELBROT", MandelbrotCoprocessor, MandelbrotRow, 1},
                          {"JULIA", JuliaCoprocessor, JuliaRow, 5}};
    const Real80 ys[] = {0.0L, 0.1318185902053300L, 0.6L, -0.25L, kNaN};
    // Bailouts a double holds (the kernel runs) and one it does not (the
    // row form goes pixel by pixel).
    const Real80 bailouts[] = {4, 0, -1, 1e300L, kInf, kNaN, 4.1L};
    const std::vector<Real80> row = MixedRow();
    for (const Kind& kind : kinds)
        for (const std::uint32_t limit : {0u, 1u, 2u, 3u, 64u, 65u, 1000u, 10000u})
            for (const Real80 bailout : bailouts)
                for (const Real80 y : ys)
                    for (const bool cycles : {false, true})
                        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                                  row.size()}) {
                            RenderContext plain = ContextFor(kind.type, true, limit, {});
                            plain.bailoutValue = bailout;
                            plain.specials[0] = -0.123L;
                            plain.specials[1] = 0.745L;
                            plain.shortcuts.cycles = false;
                            RenderContext quick = plain;
                            quick.shortcuts.cycles = cycles;
                            Collected got{std::vector<Outcome>(count), std::vector<int>(count)};
                            kind.row(quick, row.data(), count, y, Collected::Take, &got);
                            for (std::size_t i = 0; i < count; ++i) {
                                const std::string where = std::string(kind.name) + ", limit " +
                                                          std::to_string(limit) + ", bailout " +
                                                          std::to_string(static_cast<double>(bailout)) + ", y " +
                                                          std::to_string(static_cast<double>(y)) + ", point " +
                                                          std::to_string(i) + " of " + std::to_string(count) +
                                                          (cycles ? ", cycles on" : ", cycles off");
                                ASSERT_EQ(got.seen[i], 1) << where;
                                plain.formula = kind.one;
                                ASSERT_TRUE(Same(Call(plain, row[i], y), got.outcomes[i])) << where;
                            }
                        }
}

// Rows of random points of the default views, as the kernel meets them in a
// picture: outer points, inner points the cycle watch catches (at 100 and
// at 5000 steps), and the limits a point escapes just before, at and after.
TEST(TwoPixelKernel, AgreesWithTheOnePixelLoopOnRandomRowsOfTheDefaultViews) {
    struct Kind {
        const char* name;
        FormulaFn one;
        std::uint16_t type;
        RowFormulaFn row;
    };
    const Kind kinds[] = {{"MANDELBROT", MandelbrotCoprocessor, 1, MandelbrotRow},
                          {"JULIA", JuliaCoprocessor, 5, JuliaRow}};
    std::mt19937_64 random(18);
    for (const Kind& kind : kinds) {
        const FractalTypeRow& plane = FractalTypeTable(kind.type);
        std::uniform_real_distribution<double> across(static_cast<double>(plane.xmin), static_cast<double>(plane.xmax));
        std::uniform_real_distribution<double> down(static_cast<double>(plane.ymin), static_cast<double>(plane.ymax));
        for (int r = 0; r < 40; ++r) {
            const Real80 y = static_cast<Real80>(down(random)) / 3 * 3;  // all 64 bits in use
            std::vector<Real80> row(61);
            for (Real80& x : row) x = static_cast<Real80>(across(random)) / 3 * 3;
            // The limits at which points of this row escape on the last step.
            RenderContext probe = ContextFor(kind.type, true, 5000, {});
            probe.formula = kind.one;
            std::vector<std::uint32_t> limits = {100, 5000};
            for (std::size_t i = 0; i < row.size(); i += 7) {
                const std::uint32_t n = Call(probe, row[i], y).iterations;
                if (n > 2 && n < 5000) limits.insert(limits.end(), {n - 1, n, n + 1});
            }
            for (const std::uint32_t limit : limits) {
                RenderContext plain = ContextFor(kind.type, true, limit, {});
                plain.shortcuts.cycles = false;
                RenderContext quick = plain;
                quick.shortcuts.cycles = true;
                Collected got{std::vector<Outcome>(row.size()), std::vector<int>(row.size())};
                kind.row(quick, row.data(), row.size(), y, Collected::Take, &got);
                plain.formula = kind.one;
                for (std::size_t i = 0; i < row.size(); ++i) {
                    ASSERT_EQ(got.seen[i], 1);
                    ASSERT_TRUE(Same(Call(plain, row[i], y), got.outcomes[i]))
                        << kind.name << ", limit " << limit << ", point (" << row[i]
                        << ", " << y << ")";
                }
            }
        }
    }
}

// A row far longer than what the MANDELBROT kernel finishes between two
// returns, so that it comes back for room again and again, with lanes that
// finish at once (limit 1), escape mostly (100) or run long and repeat
// (5000); every point is finished once, as the one-pixel loop finishes it.
TEST(TwoPixelKernel, FinishesEveryPointOfALongRowOnce) {
    const Real80 y = 0.1318185902053300L;
    std::vector<Real80> row(1000);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = -2.0L + static_cast<Real80>(i) * 2.6L / 999;
    row[500] = kNaN;
    for (const std::uint32_t limit : {1u, 2u, 100u, 5000u}) {
        RenderContext plain = ContextFor(1, true, limit, {});
        plain.shortcuts.cycles = false;
        RenderContext quick = plain;
        quick.shortcuts.cycles = true;
        Collected got{std::vector<Outcome>(row.size()), std::vector<int>(row.size())};
        MandelbrotRow(quick, row.data(), row.size(), y, Collected::Take, &got);
        plain.formula = MandelbrotCoprocessor;
        for (std::size_t i = 0; i < row.size(); ++i) {
            ASSERT_EQ(got.seen[i], 1) << "limit " << limit << ", point " << i;
            ASSERT_TRUE(Same(Call(plain, row[i], y), got.outcomes[i])) << "limit " << limit << ", point " << i;
        }
    }
}

// A drawing is compared byte for byte, with its resume position, with every
// shortcut off, with each alone, and with both, on one thread and on three.
struct View {
    std::string what;
    std::uint16_t type;
    std::function<void(FractalEngine&)> set;
};

void PlaneAndLimit(FractalEngine& e, Real80 xmin, Real80 xmax, Real80 ymin, Real80 ymax, std::uint16_t limit) {
    e.SetCorners(xmin, ymin, xmax, ymax);
    e.SetMaxIteration(limit);
}

std::vector<View> Views() {
    std::vector<View> views = {
        {"benchmark view", 1,
         [](FractalEngine& e) {
             PlaneAndLimit(e, -0.7436530295371510L, -0.7436347445371510L, 0.1318185902053300L, 0.1318332182053300L,
                           10000);
             e.SetWindow(3, 2, 69, 55);
         }},
        {"default view at 10000", 1, [](FractalEngine& e) { e.SetMaxIteration(10000); }},
        {"minibrot", 1, [](FractalEngine& e) { PlaneAndLimit(e, -1.79L, -1.74L, -0.02L, 0.02L, 10000); }},
        {"Julia set with a large interior", 5,
         [](FractalEngine& e) {
             PlaneAndLimit(e, -1.6L, 1.6L, -1.28L, 1.28L, 10000);
             e.SetSpecialValues(-0.123L, 0.745L, 0, 0);
         }},
        {"maxIteration 1", 1, [](FractalEngine& e) { e.SetMaxIteration(1); }},
        {"maxIteration 2", 5, [](FractalEngine& e) { e.SetMaxIteration(2); }},
        // The plain loop runs every inner point to the end: a small window.
        {"MANDELBROT at 65535", 1,
         [](FractalEngine& e) {
             e.SetMaxIteration(65535);
             e.SetWindow(5, 4, 26, 20);
         }},
        {"JULIA at 65535", 5,
         [](FractalEngine& e) {
             e.SetMaxIteration(65535);
             e.SetWindow(5, 4, 26, 20);
         }},
        {"resumed in the middle of a row", 1,
         [](FractalEngine& e) {
             e.SetMaxIteration(3000);
             e.SetPosition(17, 9);
         }},
        {"NaN corners", 1, [](FractalEngine& e) { e.params.xmin = kNaN; }},
        {"infinite corners", 5, [](FractalEngine& e) { e.params.xmax = kInf; }},
        {"NaN Julia constant", 5, [](FractalEngine& e) { e.params.specialValues[0] = kNaN; }},
        {"bailout NaN", 5, [](FractalEngine& e) { e.params.bailout = kNaN; }},
        {"bailout not a double", 1, [](FractalEngine& e) { e.params.bailout = 4.1L; }},
    };
    // Past the first snapshot (step 64) and its window; the sine types cost
    // three transcendental functions a step and get fewer.
    for (std::uint16_t type = 1; type <= 18; ++type)
        views.push_back({"defaults of type " + std::to_string(type), type,
                         [type](FractalEngine& e) { e.SetMaxIteration(type >= 17 ? 150 : 400); }});
    return views;
}

struct Drawn {
    std::vector<std::uint8_t> bytes;
    std::int32_t posx = 0, posy = 0;
};

Drawn DrawView(const View& view, std::uint8_t renderStyle, std::uint8_t drawStyle, Shortcuts shortcuts,
               WorkerPool* pool) {
    static Screen screen(320, 200, 24);
    screen.Fill(0xEE);
    FractalEngine engine;
    engine.LoadTypeDefaults(view.type);
    engine.SetWindow(5, 4, 52, 41);
    engine.SetPosition(0, 0);
    engine.SetRenderStyle(renderStyle);
    engine.SetDrawStyle(drawStyle);
    engine.SetColorsUsed(4000);  // the continuous styles tell more values apart
    view.set(engine);
    engine.context.shortcuts = shortcuts;
    DrawOptions options;
    options.threads = 1;
    options.pool = pool;
    Draw(engine, screen.device, screen.machine, options);
    return {screen.Bytes(), engine.params.posx, engine.params.posy};
}

TEST(Shortcuts, ViewsDrawTheSameBytesWithShortcutsOnAndOff) {
    WorkerPool three(3);
    const Shortcuts plain{false, false};
    const Shortcuts some[] = {{true, false}, {false, true}, {true, true}};
    for (const View& view : Views()) {
        // Fill colours the inner points by their final iterate, Smurf every
        // point by its real part; Normal shows the counts. The kernel serves
        // the Normal style; the other two run the formulas' cycle watch.
        const std::pair<std::uint8_t, std::uint8_t> styles[] = {{0, 0}, {0, 3}, {0, 1}, {1, 3}, {2, 0}};
        for (const auto& [renderStyle, drawStyle] : styles) {
            const Drawn reference = DrawView(view, renderStyle, drawStyle, plain, nullptr);
            for (const Shortcuts& shortcuts : some)
                for (WorkerPool* pool : {static_cast<WorkerPool*>(nullptr), &three}) {
                    const Drawn got = DrawView(view, renderStyle, drawStyle, shortcuts, pool);
                    const std::string where = view.what + ", render style " + std::to_string(renderStyle) +
                                              ", draw style " + std::to_string(drawStyle) + ", cycles " +
                                              std::to_string(shortcuts.cycles) + ", kernel " +
                                              std::to_string(shortcuts.twoPixel) + (pool ? ", 3 threads" : "");
                    ASSERT_TRUE(got.bytes == reference.bytes) << where;
                    ASSERT_EQ(got.posx, reference.posx) << where;
                    ASSERT_EQ(got.posy, reference.posy) << where;
                }
        }
    }
}

}  // namespace
}  // namespace vessantor
