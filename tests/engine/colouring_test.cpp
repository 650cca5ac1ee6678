/*
 * Checks how an iteration result and the last iterate become a 16-bit colour number, without
 * running a drawing. A Pixel holds a record and a context filled by hand; its Color stores the
 * iterate in ctx.lastZ and then calls MapColor, so a test changes params or ctx first and asks for
 * the colour afterwards. A table of cases fixes plain values for the styles, and separate tests
 * cover overflow, non-finite iterates and odd bailouts. The last two tests pin down the helpers
 * Power and MinMaxRatio.
 */
#include "engine/colouring.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vessantor {
namespace {

constexpr Real80 kNaN = std::numeric_limits<Real80>::quiet_NaN();
constexpr Real80 kInf = std::numeric_limits<Real80>::infinity();

// The usual drawing: N = 50, B = 4, 256 colours, inner colour 0.
struct Pixel {
    FractalParams params;
    RenderContext ctx;

    explicit Pixel(std::uint8_t style) {
        params.drawStyle = style;
        params.bailout = 4;
        // With 256 colours a fraction f shows up as Trunc(f * 256): 0.25 gives 64 and 1 gives 256.
        params.colorsUsed = 256;
        params.innerColor = 0;
        ctx.iterationLimit = 50;
        ctx.bailoutValue = 4;
        // Filled in by hand because nothing here runs PrepareDraw; it has to match bailoutValue,
        // or the Potential values no longer fit.
        ctx.logBailout = std::log(4.0L);
    }
    std::uint16_t Color(std::uint16_t r, Real80 a, Real80 b) {
        ctx.lastZ = {a, b};
        return MapColor(params, ctx, r);
    }
};

struct ColorCase {
    const char* what;
    std::uint8_t style;
    std::uint16_t r;
    Real80 a, b;
    std::uint16_t expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.what; }

class MapColorCases : public testing::TestWithParam<ColorCase> {};

TEST_P(MapColorCases, GivesTheExpectedColour) {
    const ColorCase& c = GetParam();
    Pixel pixel(c.style);
    EXPECT_EQ(pixel.Color(c.r, c.a, c.b), c.expected) << c.what;
}

// Smurf fits Power(B / |a|, 0.125) * 256: a = 0.5 gives 1.2968 * 256 = 331.99, cut to 331. Decomp
// fits (atan(b / a) / pi + 0.5) * 256: (1, 1) gives 0.75 * 256 = 192; the quotient loses the half
// plane, so (-1, -1) gives the same. Fill scales the fraction of |z|^2. Radius (3, 1) is 256 / 3,
// cut to 85.
INSTANTIATE_TEST_SUITE_P(
    EveryStyle, MapColorCases,
    testing::Values(
        ColorCase{"normal, limit reached", kDrawNormal, 50, 1, 1, 0},
        ColorCase{"normal, escaped", kDrawNormal, 49, 1, 1, 49},
        ColorCase{"normal, one beyond the limit is not inner", kDrawNormal, 51, 1, 1, 51},
        ColorCase{"smurf, a = 0 keeps r", kDrawSmurf, 17, 0, 3, 17},
        ColorCase{"smurf, a = B gives q = 1", kDrawSmurf, 10, 4, 0, 256},
        ColorCase{"smurf, a = 0.5 gives 8^0.125", kDrawSmurf, 10, 0.5L, 0, 331},
        ColorCase{"smurf, negative a as its magnitude", kDrawSmurf, 10, -0.5L, 0, 331},
        ColorCase{"smurf, no test against the limit", kDrawSmurf, 50, 4, 0, 256},
        ColorCase{"smurf, q too large", kDrawSmurf, 10, 1e-70L, 0, 0},
        ColorCase{"decomp (1, 1)", kDrawDecomp, 10, 1, 1, 192},
        ColorCase{"decomp (1, -1)", kDrawDecomp, 10, 1, -1, 64},
        ColorCase{"decomp (-1, 1)", kDrawDecomp, 10, -1, 1, 64},
        ColorCase{"decomp (-1, -1)", kDrawDecomp, 10, -1, -1, 192},
        ColorCase{"decomp, a = 0", kDrawDecomp, 10, 0, 1, 0},
        ColorCase{"decomp, not escaped", kDrawDecomp, 50, 1, 1, 0},
        ColorCase{"fill, escaped keeps r", kDrawFill, 49, 0.3L, 0.4L, 49},
        ColorCase{"fill, |z|^2 = 2.25", kDrawFill, 50, 1.5L, 0, 64},
        ColorCase{"fill, |z|^2 beyond int32 has no fraction", kDrawFill, 50, 1e10L, 0, 0},
        ColorCase{"radius, not escaped", kDrawRadius, 50, 3, 1, 0},
        ColorCase{"radius (3, 1)", kDrawRadius, 10, 3, 1, 85},
        ColorCase{"radius (1, 3)", kDrawRadius, 10, 1, 3, 85},
        ColorCase{"radius (2, 2)", kDrawRadius, 10, 2, 2, 256},
        ColorCase{"radius (2, -2)", kDrawRadius, 10, 2, -2, 256},
        ColorCase{"radius at the origin", kDrawRadius, 10, 0, 0, 0},
        ColorCase{"potential, r = 1, |z|^2 = 4", kDrawPotential, 1, 2, 0, 8},
        ColorCase{"potential, not escaped", kDrawPotential, 50, 2, 0, 0},
        ColorCase{"potential at the origin", kDrawPotential, 1, 0, 0, 0},
        ColorCase{"style 6", 6, 10, 1, 1, 0},
        ColorCase{"style 255", 255, 50, 1, 1, 0}));

TEST(MapColor, InnerColourOnlyWhereTheStyleGivesIt) {
    // Normal, Decomp and Potential give the inner colour; Radius gives 0;
    // Fill and Smurf colour the point from its iterate.
    const struct {
        std::uint8_t style;
        std::uint16_t expected;
    } cases[] = {{kDrawNormal, 7}, {kDrawDecomp, 7}, {kDrawPotential, 7}, {kDrawRadius, 0}, {kDrawFill, 64}};
    for (const auto& c : cases) {
        Pixel pixel(c.style);
        pixel.params.innerColor = 7;
        // Fill still gives 64, from 0.25 * 256, although the inner colour is now 7.
        EXPECT_EQ(pixel.Color(50, 1.5L, 0), c.expected) << int(c.style);
    }
}

TEST(MapColor, ResultsAboveTheLimitCountAsNotEscaped) {
    // Coprocessor JULIA reports N + 1; only Normal tells it from N.
    for (const std::uint8_t style : {kDrawDecomp, kDrawPotential}) {
        Pixel pixel(style);
        pixel.params.innerColor = 9;
        EXPECT_EQ(pixel.Color(51, 1, 1), 9) << int(style);
    }
    Pixel radius(kDrawRadius);
    EXPECT_EQ(radius.Color(51, 3, 1), 0);
}

TEST(MapColor, KeepsTheLow16BitsOfTheScaledValue) {
    Pixel pixel(kDrawRadius);
    pixel.params.colorsUsed = 100000;
    // Equal parts give a ratio of 1, so the scaled value is colorsUsed itself: 100000 keeps 34464
    // and -256 wraps to 65280.
    EXPECT_EQ(pixel.Color(10, 2, 2), 100000 - 65536);
    pixel.params.colorsUsed = -256;
    EXPECT_EQ(pixel.Color(10, 2, 2), 65536 - 256);
}

TEST(MapColor, ProductsBeyondInt32GiveZero) {
    Pixel smurf(kDrawSmurf);
    smurf.params.colorsUsed = 1000000000;
    EXPECT_NE(smurf.Color(10, 0.5L, 0), 0);  // 1.2968 * 1e9 still fits ...
    smurf.params.colorsUsed = 2000000000;
    EXPECT_EQ(smurf.Color(10, 0.5L, 0), 0);  // ... 1.2968 * 2e9 does not
    Pixel fill(kDrawFill);
    fill.params.colorsUsed = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(fill.Color(50, 1.5L, 0), 0xFFFF);  // Trunc(0.25 * INT32_MAX) = 2^29 - 1
}

TEST(MapColor, NonFiniteIteratesGiveZeroInEveryContinuousStyle) {
    for (const std::uint8_t style : {kDrawSmurf, kDrawDecomp, kDrawFill, kDrawRadius, kDrawPotential}) {
        for (const Real80 bad : {kNaN, kInf, -kInf}) {
            Pixel pixel(style);
            // Fill keeps r for an escaped point, so it needs r = 50 to look at the iterate at all.
            const std::uint16_t r = style == kDrawFill ? 50 : 10;
            EXPECT_EQ(pixel.Color(r, bad, bad), 0) << int(style);
            // For Decomp 1 / inf is 0, which gives 0.5 * 256 = 128; with both parts infinite the
            // quotient is NaN and the colour 0.
            EXPECT_EQ(pixel.Color(r, bad, 1), style == kDrawDecomp && std::isinf(bad) ? 128 : 0) << int(style);
        }
    }
}

// Potential fits 0.001^t * 256 with t = ln|z|^2 / logBailout / 2^r. For r = 1 and |z|^2 = 4 that
// is t = 0.5 and 0.0316 * 256 = 8.1, the 8 of the table above.
TEST(MapColor, PotentialCopesWithHugeIterationCountsAndBadBailouts) {
    Pixel pixel(kDrawPotential);
    // Raised so that 20000 and 16000 still count as escaped.
    pixel.ctx.iterationLimit = 65535;
    // 2^20000 overflows the extended range: t becomes 0, the colour colorsUsed.
    EXPECT_EQ(pixel.Color(20000, 2, 0), 256);
    EXPECT_EQ(pixel.Color(16000, 2, 0), 256);  // 0.001^(tiny) rounds to 1 as well
    for (const Real80 logBailout : {0.0L, -1.0L, kNaN}) {
        pixel.ctx.logBailout = logBailout;
        pixel.Color(1, 2, 0);  // any colour, but defined: the sanitizer build watches
    }
}

TEST(MapColor, SmurfWithZeroOrNegativeBailoutIsDefined) {
    Pixel pixel(kDrawSmurf);
    // Smurf follows the record's bailout: ctx.bailoutValue stays 4 here, and with it the second
    // case would give 256.
    pixel.params.bailout = 0;
    EXPECT_EQ(pixel.Color(10, 1, 0), 0);  // Power(0, 0.125) = -0
    pixel.params.bailout = -4;
    EXPECT_EQ(pixel.Color(10, 4, 0), 65536 - 256);  // the sign rule gives -1
}

TEST(Power, FollowsTheSignRule) {
    EXPECT_EQ(Power(8, 0.125L), std::exp(0.125L * std::log(8.0L)));
    EXPECT_EQ(Power(1, 12345), 1);
    EXPECT_EQ(Power(-8, 0.125L), -Power(8, 0.125L));
    // The sign comes from the base alone, so even an even exponent gives a negative result, about
    // -4 here.
    EXPECT_EQ(Power(-2, 2), -Power(2, 2));
    EXPECT_NEAR(static_cast<double>(Power(0.001L, 0.5L)), std::sqrt(0.001), 1e-15);
}

TEST(MinMaxRatio, IsTheSmallerOverTheLarger) {
    EXPECT_EQ(MinMaxRatio(1, 4), 0.25L);
    EXPECT_EQ(MinMaxRatio(4, 1), 0.25L);
    EXPECT_EQ(MinMaxRatio(3, 3), 1);
    EXPECT_EQ(MinMaxRatio(0, 5), 0);
}

}  // namespace
}  // namespace vessantor
