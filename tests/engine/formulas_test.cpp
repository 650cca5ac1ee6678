/*
 * Calls the fractal formulas directly on single points and checks the returned count together with
 * the last iterate left in the context. A row supplies limit, bailout and special values, Context
 * packs them into a RenderContext, and the formula writes lastZ back into that same context.
 * Table-driven tests pin results and exponent handling, while separate tests pin the order of
 * floating-point operations, very large and very small limits, and point inversion. The Newton
 * basis tests need SetUpNewtonBasis to run before NewtonBasis, because it fills the root table and
 * capture radius from the first special value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <string>

#include "engine/formulas_further.hpp"
#include "engine/formulas_mandel_julia.hpp"

namespace vessantor {
namespace {

// Fields not passed in keep their RenderContext defaults, and special values left out of a shorter
// list are zero.
RenderContext Context(std::uint16_t limit, Real80 bailout, std::array<Real80, 4> specials = {}) {
    RenderContext ctx;
    ctx.iterationLimit = limit;
    ctx.bailoutValue = bailout;
    ctx.specials = specials;
    return ctx;
}

// One formula call and its expected outcome. A lastZ of nullopt means the row makes no statement
// about the last iterate.
struct FormulaCase {
    std::string what;
    FormulaFn formula;
    std::uint16_t limit;
    Real80 bailout;
    std::array<Real80, 4> specials;
    Real80 x, y;
    std::uint16_t want;
    std::optional<Complex> lastZ;
};

const Real80 kJuliaRe = 0.325L;
const Real80 kJuliaIm = -0.043L;

TEST(Formulas, ResultsAndLastIterates) {
    // Near-identical formulas are pinned apart here. At 1+i the coprocessor Mandelbrot counts c
    // itself as the first iterate and escapes at (1,3) with 2, while the generic one starts with
    // c*c + c and returns 1. The coprocessor Mandelbrot stops at |z|^2 = B, but the coprocessor
    // Julia goes on: 1+i gives (0,2) with |z|^2 = 4, then (-4,0), and lastZ holds the squared
    // parts (16,0). In the bio rows 3+3i runs through (3,21) to (-429,129); with both parts beyond
    // 64 the result is 0 instead of the count.
    const FormulaCase cases[] = {
        {"copro mandel c=0", MandelbrotCoprocessor, 50, 4, {}, 0, 0, 50, std::nullopt},
        {"copro mandel 2+2i", MandelbrotCoprocessor, 50, 4, {}, 2, 2, 1, Complex{2, 2}},
        {"copro mandel 1+i", MandelbrotCoprocessor, 50, 4, {}, 1, 1, 2, Complex{1, 3}},
        {"copro mandel stops at |z|^2 = B", MandelbrotCoprocessor, 50, 4, {}, 0, 2, 1, Complex{0, 2}},
        {"copro mandel corner of the default plane", MandelbrotCoprocessor, 50, 4, {}, -2, 1.5L, 1, Complex{-2, 1.5L}},
        {"generic mandel 2+2i", MandelbrotGeneric, 50, 4, {}, 2, 2, 1, Complex{2, 10}},
        {"generic mandel 1+i", MandelbrotGeneric, 50, 4, {}, 1, 1, 1, Complex{1, 3}},
        {"generic mandel c=0", MandelbrotGeneric, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"copro julia p=0 c=0", JuliaCoprocessor, 50, 4, {}, 0, 0, 51, Complex{0, 0}},
        {"generic julia p=0 c=0", JuliaGeneric, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"copro julia c=10", JuliaCoprocessor, 50, 4, {kJuliaRe, kJuliaIm}, 10, 0, 1,
         Complex{(100.0L + kJuliaRe) * (100.0L + kJuliaRe), kJuliaIm * kJuliaIm}},
        {"copro julia |z|^2 = B is no escape", JuliaCoprocessor, 50, 4, {}, 1, 1, 2, Complex{16, 0}},
        {"generic julia c=10", JuliaGeneric, 50, 4, {kJuliaRe, kJuliaIm}, 10, 0, 1,
         Complex{100.0L + kJuliaRe, kJuliaIm}},
        {"mandel-bio c=3", MandelBio, 50, 64, {2}, 3, 0, 2, Complex{147, 0}},
        {"mandel-bio c=3+3i both parts out", MandelBio, 50, 64, {2}, 3, 3, 0, Complex{-429, 129}},
        {"julia-bio exponent in specials 3", JuliaBio, 50, 64, {3, 3, 2}, 3, 3, 0, Complex{-429, 129}},
        {"julia-bio one part out", JuliaBio, 50, 64, {1, 0, 2}, 9, 0, 1, Complex{82, 0}},
        {"mandel-power ignores the bailout", MandelPower, 50, 100, {2}, 2.5L, 0, 1, Complex{8.75L, 0}},
        {"julia-power", JuliaPower, 50, 100, {0, 0, 2}, 2, 0, 1, Complex{4, 0}},
        {"skat c=0", Skat, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"skat c=3", Skat, 50, 4, {}, 3, 0, 1, Complex{9, 0}},
        {"halfchaos bailout 1.5", HalfChaos, 50, 1.5L, {}, 0.3L, -0.7L, 0, Complex{0.1L, 0.1L}},
        {"halfchaos one step", HalfChaos, 50, 2, {}, -2, 0, 1,
         Complex{1.0L / 0.75L - 0, (0.75L - 1.0L / 0.75L) - -2.0L}},
        {"chaos never escaping", Chaos, 50, 100, {}, 0, 0, 51, std::nullopt},
        {"chaos first step out", Chaos, 50, 100, {}, 3, 3, 1, Complex{0.1L - 10 - 3, 0.1L - 10 - 3}},
        {"newton R=4 c=1", Newton, 50, 4, {4}, 1, 0, 1, Complex{1, 0}},
        {"newton zero iterate ends", Newton, 50, 4, {4}, 0, 0, 1, Complex{0, 0}},
        {"spider c=0", Spider, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"spider 1+i", Spider, 50, 4, {}, 1, 1, 1, Complex{1, 3}},
        {"mandelfunction c=0", MandelFunction, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"mandel-dual c=1", MandelDual, 50, 4, {}, 1, 0, 1, Complex{4, 0}},
        {"mandel-dual origin", MandelDual, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"mandel-sphere c=1", MandelSphere, 50, 4, {}, 1, 0, 1, Complex{4, 0}},
        {"mandel-sphere origin", MandelSphere, 50, 4, {}, 0, 0, 50, Complex{0, 0}},
        {"not escaped stand-in", NotEscapedFormula, 50, 4, {}, 1, 1, 50, Complex{0, 0}},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context per row keeps the lastZ of one formula from satisfying the check of the
        // next.
        RenderContext ctx = Context(c.limit, c.bailout, c.specials);
        EXPECT_EQ(c.formula(ctx, c.x, c.y), c.want);
        if (c.lastZ) {
            // The comparison is exact, without a tolerance, so the wanted values in the table are
            // written with long double literals and the same operations. It does treat 0 and -0 as
            // equal.
            EXPECT_EQ(ctx.lastZ.re, c.lastZ->re);
            EXPECT_EQ(ctx.lastZ.im, c.lastZ->im);
        }
    }
}

// Points at which another grouping of the same real operations gives other
// bits (checked when the rows were chosen), so a rewrite of a formula into an
// algebraically equal form shows up here. Each want is written out in the
// documented order; B = 100 lets the second iterate be computed.
TEST(Formulas, IteratesFollowTheDocumentedGrouping) {
    {
        // The first iterate is c itself, with |c|^2 = 2.25 + 1.9881 = 4.2381. A bailout of 4 would
        // stop there, before the expression under test is evaluated.
        const Real80 x = -1.5L, y = -1.41L;  // coprocessor MANDELBROT, second iterate
        RenderContext ctx = Context(2, 100);
        EXPECT_EQ(MandelbrotCoprocessor(ctx, x, y), 2);
        EXPECT_TRUE(SameBits(ctx.lastZ.re, (x * x - y * y) + x));
        EXPECT_TRUE(SameBits(ctx.lastZ.im, 2 * x * y + y));
    }
    {
        const Real80 x = -1.5L, y = -1.48L;  // SKAT: the first pair is (x, -y)
        RenderContext ctx = Context(2, 100);
        EXPECT_EQ(Skat(ctx, x, y), 2);
        // u and v are the second pair, worked out from (x, -y): about 0.2856 and -0.37. Skat
        // leaves their squares in lastZ, not the pair itself, hence u * u and v * v below.
        const Real80 u = (1 - (-y) * (-y)) * x + x;
        const Real80 v = (1 - x * x) * (-y) - y;
        EXPECT_TRUE(SameBits(ctx.lastZ.re, u * u));
        EXPECT_TRUE(SameBits(ctx.lastZ.im, v * v));
    }
    {
        const Real80 x = -0.35L, y = 0.2L;  // HALFCHAOS, first step from (0.75, 0.75)
        RenderContext ctx = Context(1, 100);
        EXPECT_EQ(HalfChaos(ctx, x, y), 1);
        // The quotient 1 / 0.75 appears in both parts, and y is subtracted in the real part while
        // x is subtracted in the imaginary part. Swapping them, or folding the two subtractions of
        // the next line into one sum, changes the expected value.
        EXPECT_TRUE(SameBits(ctx.lastZ.re, 1 / 0.75L - y));
        EXPECT_TRUE(SameBits(ctx.lastZ.im, (0.75L - 1 / 0.75L) - x));
    }
}

// Two exponent settings that must draw the same picture.
struct SamePictureCase {
    std::string what;
    FormulaFn formula;
    // Index into the special values at which this formula reads its exponent: 0 for the Mandelbrot
    // kinds, 2 for the Julia kinds.
    std::size_t slot;
    Real80 a, b;
};

TEST(Formulas, ExponentConversionAndClamp) {
    // The exponent is converted to an integer, cut to 16 bits and then held within 1 to 12. So 20
    // becomes 12, 0.4 rounds to 0 and is lifted to 1, and 65538 = 65536 + 2 becomes 2. The
    // conversion differs by formula: MandelBio and JuliaPower round 2.6 to 3, whereas JuliaBio
    // truncates it to 2.
    const SamePictureCase cases[] = {
        {"power 20 draws as 12", MandelPower, 0, 20, 12},
        {"power 0.4 draws as 1", MandelPower, 0, 0.4L, 1},
        {"power 2.5 rounds to even", MandelPower, 0, 2.5L, 2},
        {"power 3.5 rounds to even", MandelPower, 0, 3.5L, 4},
        {"mandel-bio-power rounds 2.6", MandelBio, 0, 2.6L, 3},
        {"julia-bio-power truncates 2.6", JuliaBio, 2, 2.6L, 2},
        {"julia-power rounds 2.6", JuliaPower, 2, 2.6L, 3},
        {"exponent keeps the low 16 bits", MandelPower, 0, 65538, 2},
    };
    const Real80 points[][2] = {{0.3L, 0.4L}, {-0.7L, 0.2L}, {0.1L, -0.9L}, {1.1L, 0.05L}};
    for (const SamePictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& p : points) {
            // 0.2 and 0.1 are the additive constant of the Julia rows. Rows with slot 0 overwrite
            // the first value with the exponent.
            std::array<Real80, 4> sa{0.2L, 0.1L, 0, 0}, sb{0.2L, 0.1L, 0, 0};
            sa[c.slot] = c.a;
            sb[c.slot] = c.b;
            RenderContext ca = Context(50, 4, sa), cb = Context(50, 4, sb);
            EXPECT_EQ(c.formula(ca, p[0], p[1]), c.formula(cb, p[0], p[1]));
            // Different exponents can give equal counts at a point, so the last iterates are
            // compared as well.
            EXPECT_TRUE(SameBits(ca.lastZ.re, cb.lastZ.re));
            EXPECT_TRUE(SameBits(ca.lastZ.im, cb.lastZ.im));
        }
    }
    // Exponent 1 (and every lower one) is z := c + z: z_k = (k + 1) c,
    // which passes |z|^2 = 4 at c = 0.5 and escapes at z_4 = 2.5.
    for (Real80 power : {1.0L, 0.4L, -3.0L}) {
        // z_3 = 2 has |z|^2 of exactly 4 and still goes on, so the escape test is strict here. For
        // -3 the result also shows that the 16-bit value is taken as signed: read as 65533 it
        // would be clamped to 12 instead of 1.
        RenderContext ctx = Context(50, 4, {power});
        EXPECT_EQ(MandelPower(ctx, 0.5L, 0), 4) << static_cast<double>(power);
        EXPECT_EQ(ctx.lastZ.re, 2.5L);
    }
}

TEST(Formulas, SineFormulasFollowTheComplexSine) {
    // At 3 + 3i |sin| is about 10: both escape at the first iterate.
    const std::complex<long double> c(3, 3);
    const std::complex<long double> lambda(0.4L, 1);
    // The special values are the lambda of LambdaFunction. MandelFunction runs with them set too,
    // and its expected c * sin(c) shows that they have no influence on it.
    RenderContext ctx = Context(50, 4, {0.4L, 1});
    EXPECT_EQ(MandelFunction(ctx, 3, 3), 1);
    std::complex<long double> want = c * std::sin(c);
    // A tolerance is used because std::sin for complex numbers may round differently from the
    // formula's own evaluation.
    EXPECT_NEAR(static_cast<double>(ctx.lastZ.re), static_cast<double>(want.real()), 1e-12);
    EXPECT_NEAR(static_cast<double>(ctx.lastZ.im), static_cast<double>(want.imag()), 1e-12);
    EXPECT_EQ(LambdaFunction(ctx, 3, 3), 1);
    want = lambda * std::sin(c);
    EXPECT_NEAR(static_cast<double>(ctx.lastZ.re), static_cast<double>(want.real()), 1e-12);
    EXPECT_NEAR(static_cast<double>(ctx.lastZ.im), static_cast<double>(want.imag()), 1e-12);
}

TEST(Formulas, NoEscapeBeyondTheSixteenBitResultIsHeldAtTheTop) {
    // N + 1 does not fit for N = 65535; 65535 still reads as "did not escape".
    RenderContext ctx = Context(65535, 4);
    // Stored in 16 bits, 65536 would wrap to 0 and read as an immediate escape.
    EXPECT_EQ(JuliaCoprocessor(ctx, 0, 0), 65535);
    EXPECT_EQ(ctx.iterationCount, 65535);
    EXPECT_EQ(MandelbrotCoprocessor(ctx, 0, 0), 65535);
}

TEST(Formulas, LimitBelowTwoStillEnds) {
    // Draw raises N to 2, but a formula must end for any limit.
    const FormulaFn formulas[] = {MandelbrotCoprocessor, MandelbrotGeneric, JuliaCoprocessor, JuliaGeneric,
                                  MandelBio, JuliaBio, MandelPower, JuliaPower, Skat, HalfChaos, Chaos,
                                  Newton, NewtonBasis, Spider, MandelSphere, MandelDual, MandelFunction,
                                  LambdaFunction};
    for (std::uint16_t limit : {0, 1}) {
        for (FormulaFn f : formulas) {
            // The special values give the formulas that read slot 0 a 4 and the Julia kinds an
            // exponent of 2. The bound of 2 below leaves room for formulas that report N + 1 when
            // nothing escapes.
            RenderContext ctx = Context(limit, 4, {4, 0, 2, 0});
            EXPECT_LE(f(ctx, 0, 0), 2);
        }
    }
}

TEST(Inversion, MapsToTheReciprocal) {
    // Invert changes its arguments in place: 1 / (3 + 4i) = (3 - 4i) / 25.
    Real80 x = 3, y = 4;
    Invert(x, y);
    EXPECT_EQ(x, 3.0L / 25);
    EXPECT_EQ(y, -4.0L / 25);
    // The origin has no reciprocal, so a fixed far point stands for it and no division by zero
    // reaches the formula.
    x = 0;
    y = 0;
    Invert(x, y);
    EXPECT_EQ(x, 1000000.0L);
    EXPECT_EQ(y, 1000000.0L);
}

TEST(Inversion, EvaluatesTheInnerFormulaAtTheInvertedPoint) {
    RenderContext ctx;
    // The stub records the coordinates it receives and returns a recognisable 7, which shows both
    // that the point was inverted first and that the inner result is passed through.
    ctx.innerFormula = [](RenderContext& c, Real80 x, Real80 y) -> std::uint16_t {
        c.lastZ = {x, y};
        return 7;
    };
    EXPECT_EQ(InvertedFormula(ctx, 0, 0), 7);
    EXPECT_EQ(ctx.lastZ.re, 1000000.0L);
    EXPECT_EQ(ctx.lastZ.im, 1000000.0L);
    // Without a formula behind it, or wrapped around itself, the wrapper
    // reports the point as not escaped instead of recursing.
    ctx.iterationLimit = 9;
    for (FormulaFn inner : {FormulaFn{nullptr}, FormulaFn{InvertedFormula}}) {
        // The limit of 9 differs from the stub's 7, so the expected value can come only from the
        // wrapper itself.
        ctx.innerFormula = inner;
        EXPECT_EQ(InvertedFormula(ctx, 1, 2), 9);
    }
}

TEST(NewtonBasis, SetUpBuildsTheRootsOfUnity) {
    RenderContext ctx = Context(50, 4, {4});
    SetUpNewtonBasis(ctx);
    EXPECT_EQ(ctx.rootCount, 4);
    EXPECT_EQ(ctx.captureRadius, 0.23561944901923449L / 4);
    EXPECT_NEAR(static_cast<double>(ctx.captureRadius), 0.0589, 1e-4);
    EXPECT_EQ(ctx.rootTable[0].re, 1.0L);
    EXPECT_EQ(ctx.rootTable[0].im, 0.0L);
    // After the cast to double the neighbours of -1 are about 1e-16 away, so this tolerance
    // accepts nothing but -1 exactly.
    EXPECT_NEAR(static_cast<double>(ctx.rootTable[3].im), -1.0, 1e-18);

    // A root above 12 is clamped, and the clamped value is written back into the special values as
    // well as into rootCount.
    ctx.specials[0] = 20;
    SetUpNewtonBasis(ctx);
    EXPECT_EQ(ctx.specials[0], 12.0L);
    EXPECT_EQ(ctx.rootCount, 12);
}

TEST(NewtonBasis, ResultIsTheCapturedRoot) {
    struct Case {
        Real80 x, y;
        std::uint16_t root;
    };
    // Root 3 (-i) is never searched: a point at it ends by the residual test.
    const Case cases[] = {{1, 0, 1}, {0, 1, 2}, {-1, 0, 3}, {0, -1, 0}, {0, 0, 0}, {1.1L, 0.05L, 1}};
    RenderContext ctx = Context(50, 4, {4});
    SetUpNewtonBasis(ctx);
    for (const Case& c : cases) {
        EXPECT_EQ(NewtonBasis(ctx, c.x, c.y), c.root) << static_cast<double>(c.x) << "," << static_cast<double>(c.y);
    }
}

TEST(NewtonBasis, RootBelowOneCapturesNothing) {
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    const Real80 inf = std::numeric_limits<Real80>::infinity();
    // 1.0 belongs in this list because its single root is also the last one, and the last root is
    // not searched.
    for (Real80 root : {0.5L, 0.0L, -3.0L, nan, -inf, 1.0L}) {
        RenderContext ctx = Context(50, 4, {root});
        SetUpNewtonBasis(ctx);
        EXPECT_LE(ctx.rootCount, 1);
        for (Real80 x : {1.0L, -1.0L, 0.3L}) EXPECT_EQ(NewtonBasis(ctx, x, 0.2L), 0);
    }
    // Positive infinity takes the upper clamp of 12, unlike NaN and negative infinity above.
    RenderContext ctx = Context(50, 4, {inf});
    SetUpNewtonBasis(ctx);
    EXPECT_EQ(ctx.rootCount, 12);
}

}  // namespace
}  // namespace vessantor
