/*
 * Checks what PrepareDraw derives from a record before a pass draws: corrected limits and angles,
 * plane steps, sphere geometry, the working specials and the chosen formula. Each test fills
 * engine.params, directly or through setters, calls PrepareDraw, then reads the results from the
 * engine, its params and its context. Several tests go on to call context.formula with that same
 * context, which also receives the last iterate. PrepareDraw may run repeatedly on one engine, and
 * an unknown type then keeps the formula of the call before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/engine.hpp"
#include "engine/formula_select.hpp"
#include "engine/formulas_further.hpp"
#include "engine/formulas_mandel_julia.hpp"
#include "engine/type_table.hpp"

namespace vessantor {
namespace {

// Both corners belong to the window, so these are 320 x 200 pixels, while the spans come out one
// less, 319 and 199.
void FullScreen(FractalEngine& engine) { engine.SetWindow(0, 0, 319, 199); }

// The raised limit must land in both the record and the context. 65535 is the largest value the
// 16-bit field holds and has to pass unchanged.
TEST(PrepareDraw, IterationLimitIsRaisedToTwo) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{0, 2}, {1, 2}, {2, 2}, {50, 50}, {65535, 65535}};
    for (auto [given, want] : cases) {
        FractalEngine engine;
        engine.params.maxIteration = given;
        engine.PrepareDraw();
        EXPECT_EQ(engine.params.maxIteration, want);
        EXPECT_EQ(engine.context.iterationLimit, want);
    }
}

// Just an exact zero is replaced, and this is no lower bound: 0.001 is smaller than 0.01 and still
// stays. Negative zero compares equal to zero, so it is replaced too.
TEST(PrepareDraw, ZeroAnglesBecomeOneHundredthDegree) {
    FractalEngine engine;
    engine.params.Xwinkel = 0;
    engine.params.Ywinkel = 0.001L;
    engine.PrepareDraw();
    EXPECT_EQ(engine.params.Xwinkel, 0.01L);
    EXPECT_EQ(engine.params.Ywinkel, 0.001L);
    engine.params.Xwinkel = -0.0L;
    engine.params.Ywinkel = 0;
    engine.PrepareDraw();
    EXPECT_EQ(engine.params.Xwinkel, 0.01L);
    EXPECT_EQ(engine.params.Ywinkel, 0.01L);
}

TEST(PrepareDraw, FullScreenMandelbrotValues) {
    FractalEngine engine;
    FullScreen(engine);
    engine.params.bitsPerPixel = 8;
    engine.params.posx = 5;  // the resume position is the pass's business
    // A leftover status, so that the 0 expected below shows that PrepareDraw resets it.
    engine.status = 7;
    engine.PrepareDraw();
    // The plane is 3 wide and is divided by the span, not by the 320 pixels, so that column 319
    // falls on the right corner apart from rounding.
    EXPECT_EQ(engine.stepX, 3.0L / 319);
    EXPECT_EQ(engine.stepY, 3.0L / 199);
    EXPECT_EQ(engine.spanX, 319);
    EXPECT_EQ(engine.spanY, 199);
    // Halves of the spans are cut to whole pixels: 319 / 2 gives 159 and 199 / 2 gives 99.
    EXPECT_EQ(engine.params.sphereCenterX, 159);
    EXPECT_EQ(engine.params.sphereCenterY, 99);
    EXPECT_EQ(engine.params.sphereRadius, 99);
    EXPECT_EQ(engine.planeCenterRe, -0.5L);
    EXPECT_EQ(engine.planeCenterIm, 0.0L);
    EXPECT_EQ(engine.sphereScale, 1.0L);
    EXPECT_EQ(engine.redFactor, 1.0L);
    EXPECT_EQ(engine.greenFactor, 0.75L);
    EXPECT_EQ(engine.blueFactor, 0.5L);
    EXPECT_EQ(engine.context.bailoutValue, 4.0L);
    EXPECT_EQ(engine.context.logBailout, logl(4.0L));
    EXPECT_EQ(engine.status, 0);
    EXPECT_EQ(engine.params.posx, 5);
    // An assertion that ends the test, because the next check calls through this pointer. The
    // squared length there is 4 + 2.25 = 6.25, above the bailout of 4.
    ASSERT_EQ(engine.context.formula, FormulaFn{MandelbrotCoprocessor});
    // Pixel (0, 0) lies at (-2, 1.5) and escapes at the first iterate.
    EXPECT_EQ(engine.context.formula(engine.context, engine.params.xmin, engine.params.ymax), 1);
}

// The sphere's centre counts from the window's corner: 160 / 2 = 80 and 100 / 2 = 50. On the
// screen that is (160, 100), once the origin (80, 50) is added.
TEST(PrepareDraw, MovieWindowSphereIsWindowRelative) {
    FractalEngine engine;
    engine.SetWindow(80, 50, 240, 150);
    engine.PrepareDraw();
    EXPECT_EQ(engine.originX, 80);
    EXPECT_EQ(engine.originY, 50);
    EXPECT_EQ(engine.spanX, 160);
    EXPECT_EQ(engine.spanY, 100);
    EXPECT_EQ(engine.params.sphereCenterX, 80);
    EXPECT_EQ(engine.params.sphereCenterY, 50);
    EXPECT_EQ(engine.params.sphereRadius, 50);
}

// Preparation does not reject a style it does not know: steps, angles and formula are set as usual
// and the status returns to 0.
TEST(PrepareDraw, UnknownRenderStyleIsPreparedAllTheSame) {
    FractalEngine engine;
    FullScreen(engine);
    engine.params.renderStyle = 3;
    engine.status = 1;
    engine.PrepareDraw();
    EXPECT_EQ(engine.context.formula, FormulaFn{MandelbrotCoprocessor});
    EXPECT_EQ(engine.stepX, 3.0L / 319);
    EXPECT_EQ(engine.params.Xwinkel, 0.01L);
    EXPECT_EQ(engine.status, 0);
}

// The coprocessor flag decides between two formulas for types 1 and 5, which are therefore listed
// with both values.
struct SelectionCase {
    std::uint16_t type;
    bool coprocessor;
    FormulaFn want;
};

TEST(FormulaSelection, EveryTypeGetsItsFormula) {
    const SelectionCase cases[] = {
        {1, true, MandelbrotCoprocessor}, {1, false, MandelbrotGeneric}, {2, true, MandelBio},
        {3, true, MandelPower},           {4, true, MandelBio},          {5, true, JuliaCoprocessor},
        {5, false, JuliaGeneric},         {6, false, JuliaBio},          {7, true, JuliaPower},
        {8, true, JuliaBio},              {9, true, Skat},               {10, true, HalfChaos},
        {11, true, Chaos},                {12, true, Newton},            {13, true, Spider},
        {14, true, MandelSphere},         {15, true, MandelDual},        {16, true, NewtonBasis},
        {17, true, MandelFunction},       {18, false, LambdaFunction},
    };
    for (const SelectionCase& c : cases) {
        FractalEngine engine;
        engine.LoadTypeDefaults(c.type);
        // Must be set before PrepareDraw, which reads it when it selects the formula.
        engine.context.hasCoprocessor = c.coprocessor;
        engine.PrepareDraw();
        EXPECT_EQ(engine.context.formula, c.want) << c.type << " " << c.coprocessor;
        EXPECT_EQ(FormulaForType(c.type, c.coprocessor), c.want) << c.type;
    }
    // 0 and 19 lie just outside the catalogue of 1 to 18. The bare lookup answers null there,
    // whereas PrepareDraw keeps a callable formula.
    EXPECT_EQ(FormulaForType(0, true), nullptr);
    EXPECT_EQ(FormulaForType(19, true), nullptr);
}

// The first array goes into params.specialValues, the second is what context.specials must hold
// after preparation.
struct SpecialsCase {
    std::uint16_t type;
    std::array<Real80, 4> record;
    std::array<Real80, 4> working;
};

TEST(FormulaSelection, TypeChangesOnlyTheWorkingSpecials) {
    const SpecialsCase cases[] = {
        {2, {5, 6, 7, 8}, {2, 6, 7, 8}},   // MANDEL-BIO draws z^2 + c whatever POWER says
        {4, {5, 6, 7, 8}, {5, 6, 7, 8}},
        {6, {5, 6, 7, 8}, {5, 6, 2, 8}},
        {8, {5, 6, 7, 8}, {5, 6, 7, 8}},
        {16, {20, 6, 7, 8}, {12, 6, 7, 8}},
        {16, {12, 0, 0, 0}, {12, 0, 0, 0}},
        {12, {20, 0, 0, 0}, {20, 0, 0, 0}},
    };
    for (const SpecialsCase& c : cases) {
        FractalEngine engine;
        engine.LoadTypeDefaults(c.type);
        engine.params.specialValues = c.record;
        engine.PrepareDraw();
        EXPECT_EQ(engine.context.specials, c.working) << c.type;
        // Unlike the iteration limit and the angles, adjusted specials are not written back: a
        // record of type 16 with 20 still says 20 while the context works with 12.
        EXPECT_EQ(engine.params.specialValues, c.record) << c.type;
    }
}

// Squaring from c = (3, 3) gives (3, 21) and then 9 - 441 + 3 = -429 as the real part. With the
// fifth power the step after (3, 3) would be (-969, -969).
TEST(FormulaSelection, MandelBioDrawsSquareWhateverThePower) {
    FractalEngine engine;
    engine.LoadTypeDefaults(2);
    engine.params.specialValues[0] = 5;
    engine.PrepareDraw();
    RenderContext& ctx = engine.context;
    EXPECT_EQ(ctx.formula(ctx, 3, 3), 0);
    EXPECT_EQ(ctx.lastZ.re, -429.0L);
}

// The radius must be divided by the reduced count: by 12 it is about 0.0196, by the record's 20 it
// would be about 0.0118.
TEST(FormulaSelection, NewtonBasisIsSetUpForTwelveRoots) {
    FractalEngine engine;
    engine.LoadTypeDefaults(16);
    engine.params.specialValues[0] = 20;
    engine.PrepareDraw();
    EXPECT_EQ(engine.context.rootCount, 12);
    EXPECT_EQ(engine.context.captureRadius, 0.23561944901923449L / 12);
}

TEST(Inversion, WrapsTheSelectedFormula) {
    FractalEngine engine;
    engine.LoadTypeDefaults(5);
    engine.params.invers = 1;
    engine.PrepareDraw();
    // A reference, so the checks after the second PrepareDraw see the new selection and not a copy
    // of the old one.
    RenderContext& ctx = engine.context;
    EXPECT_EQ(ctx.formula, FormulaFn{InvertedFormula});
    EXPECT_EQ(ctx.innerFormula, FormulaFn{JuliaCoprocessor});
    // The plane origin is evaluated at (1000000, 1000000): escapes at once.
    EXPECT_EQ(ctx.formula(ctx, 0, 0), 1);
    engine.params.invers = 2;  // only 1 means inverted
    engine.PrepareDraw();
    EXPECT_EQ(ctx.formula, FormulaFn{JuliaCoprocessor});
}

TEST(FormulaSelection, UnknownTypeKeepsThePreviousFormula) {
    FractalEngine engine;
    engine.params.fractalType = 999;
    engine.PrepareDraw();
    // Before any selection there is none: every point is "not escaped".
    EXPECT_EQ(engine.context.formula, FormulaFn{NotEscapedFormula});
    EXPECT_EQ(engine.context.formula(engine.context, 5, 5), 50);

    engine.params.fractalType = 12;
    engine.params.specialValues[0] = 3;
    engine.params.invers = 1;
    engine.PrepareDraw();
    // Now the type is unknown but invers is still 1. If the wrapper itself were taken as the
    // formula to keep, it would become its own inner formula and a call would never return.
    engine.params.fractalType = 0;
    engine.PrepareDraw();
    // Still NEWTON, still inverted once, never wrapped around the wrapper.
    EXPECT_EQ(engine.context.formula, FormulaFn{InvertedFormula});
    EXPECT_EQ(engine.context.innerFormula, FormulaFn{Newton});
    // The type is still unknown, so the bare formula has to be recovered from the earlier
    // selection when the inversion goes away.
    engine.params.invers = 0;
    engine.PrepareDraw();
    EXPECT_EQ(engine.context.formula, FormulaFn{Newton});
}

// Records that only a damaged or hand-edited file can hold. Each must prepare
// and draw defined values: run under the sanitizers this proves the absence
// of undefined behaviour as well.
struct BadRecord {
    std::string what;
    // Writes the fields directly, past the engine's setters.
    std::function<void(FractalParams&)> spoil;
};

TEST(PrepareDraw, BadRecordsPrepareAndDrawDefinedValues) {
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    const Real80 inf = std::numeric_limits<Real80>::infinity();
    // The huge specials leave the usual ranges: 1e4000 fits an 80-bit value but no double, and 3e9
    // is above the largest 32-bit signed integer, 2147483647.
    const BadRecord records[] = {
        {"NaN corners", [&](FractalParams& p) { p.xmin = p.ymax = nan; }},
        {"infinite corners", [&](FractalParams& p) { p.xmin = -inf; p.xmax = inf; }},
        {"NaN specials", [&](FractalParams& p) { p.specialValues = {nan, nan, nan, nan}; }},
        {"infinite specials", [&](FractalParams& p) { p.specialValues = {inf, -inf, inf, -inf}; }},
        {"huge specials", [&](FractalParams& p) { p.specialValues = {1e4000L, -1e4000L, 3e9L, -3e9L}; }},
        {"negative root", [&](FractalParams& p) { p.specialValues = {-2.5L, 0, 0, 0}; }},
        {"limit 65535", [&](FractalParams& p) { p.maxIteration = 65535; }},
        {"bailout 0", [&](FractalParams& p) { p.bailout = 0; }},
        {"bailout -1", [&](FractalParams& p) { p.bailout = -1; }},
        {"bailout NaN", [&](FractalParams& p) { p.bailout = nan; }},
        {"bailout infinite", [&](FractalParams& p) { p.bailout = inf; }},
        {"span 0", [&](FractalParams& p) { p.windowX2 = p.windowX1; p.windowY2 = p.windowY1; }},
        {"extreme window", [&](FractalParams& p) {
             // The width is 2^32 - 1, too large for 32-bit arithmetic, and the height is the same
             // amount negative.
             p.windowX1 = std::numeric_limits<std::int32_t>::min();
             p.windowX2 = std::numeric_limits<std::int32_t>::max();
             p.windowY1 = std::numeric_limits<std::int32_t>::max();
             p.windowY2 = std::numeric_limits<std::int32_t>::min();
         }},
        {"NaN angles", [&](FractalParams& p) { p.Xwinkel = p.Ywinkel = nan; }},
    };
    // The square of 1e300 is still finite in 80 bits, though not in a double.
    const Real80 points[][2] = {{0, 0}, {1, 0}, {0, -1}, {0.3L, 0.2L}, {-1.8L, 0.01L}, {1e300L, -1e300L}};
    for (const BadRecord& r : records) {
        // Types 4 and 8 are absent; they select the same formulas as 2 and 6. 0 and 999 are
        // outside the catalogue and run on a new engine's values.
        for (std::uint16_t type : {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 999}) {
            for (bool coprocessor : {true, false}) {
                for (std::uint8_t invers : {0, 1}) {
                    SCOPED_TRACE(r.what + " type " + std::to_string(type));
                    FractalEngine engine;
                    engine.context.hasCoprocessor = coprocessor;
                    if (IsCatalogueType(type)) engine.LoadTypeDefaults(type);
                    engine.params.fractalType = type;
                    engine.params.invers = invers;
                    engine.SetWindow(0, 0, 319, 199);
                    // Comes after the defaults and the window, which would otherwise overwrite the
                    // spoiled fields.
                    r.spoil(engine.params);
                    engine.PrepareDraw();
                    RenderContext& ctx = engine.context;
                    ASSERT_NE(ctx.formula, nullptr);
                    EXPECT_LE(ctx.rootCount, 12);
                    // The results are ignored: these calls are there to run under the sanitizers.
                    for (const auto& pt : points) ctx.formula(ctx, pt[0], pt[1]);
                    // Column 7 and row 3 as a pass would place them, so spoiled corners and steps
                    // reach the formula as well.
                    const Real80 x = engine.params.xmin + 7 * engine.stepX;
                    const Real80 y = engine.params.ymax - 3 * engine.stepY;
                    const std::uint16_t result = ctx.formula(ctx, x, y);
                    if (!IsCatalogueType(type)) {
                        // The expected value is read after PrepareDraw because that call may raise
                        // the limit. It holds with inversion too, since the inner formula ignores
                        // the point.
                        EXPECT_EQ(result, engine.params.maxIteration);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace vessantor
