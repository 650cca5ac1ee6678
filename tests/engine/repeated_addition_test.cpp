// Skipping the off-screen part of a row or column: the plane value after n
// steps must carry exactly the bits of n single additions (the pixel-by-pixel
// walk rounds after each), but must not cost n additions when n is two
// billion (a resume position near -2^31 from a file).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "engine/pass_support.hpp"

namespace vessantor {
namespace {

Real80 WalkUp(Real80 value, Real80 step, std::int64_t times) {
    for (std::int64_t i = 0; i < times; ++i) value = value + step;
    return value;
}

Real80 WalkDown(Real80 value, Real80 step, std::int64_t times) {
    for (std::int64_t i = 0; i < times; ++i) value = value - step;
    return value;
}

// One unit in the last place of values in [2^e, 2^(e+1)).
Real80 Unit(int e) { return std::ldexp(1.0L, e - 63); }

struct Walk {
    const char* what;
    Real80 value;
    Real80 step;
    std::int64_t times;
};

// Walks across many binades, through zero, into and out of the subnormal
// range, with steps that fall exactly halfway between two representable
// increments (round-half-even alternates there), and steps that round away
// to nothing.
const Walk kWalks[] = {
    {"through zero, 36 binades", -2e5L, 3.0L / 32.0L + 1e-19L, 4'000'000},
    {"a resume column far left", -2.0L - 2e6L * (3.0L / 319.0L), 3.0L / 319.0L, 2'500'000},
    {"half-unit tie, even multiple", 1.0L, 2.5L * Unit(0), 1'000'000},
    {"half-unit tie, odd multiple", 1.0L + Unit(0), 3.5L * Unit(0), 1'000'000},
    {"tie across a binade edge", 2.0L - 100 * Unit(0), 1.5L * Unit(0), 1'000},
    // Enters [2, 4) on an odd multiple of its unit, where 5 units of [1, 2)
    // are a tie: the first increment there differs from all later ones.
    {"tie entered on an odd multiple", 2.0L - 13 * Unit(0), 5 * Unit(0), 1'000'000},
    // Walking down by 10.3 units lands exactly on 1, from where the next
    // sum rounds in the finer binade below.
    {"onto the lowest value of a binade", 1.0L + 10'000 * Unit(0), -10.3L * Unit(0), 2'000},
    {"step finer than the unit past 2^63", 9223372036854775708.0L, 1.5L, 1'000},
    {"step a quarter unit: stands still", 1.0L, 0.25L * Unit(0), 1'000'000},
    {"subnormal steps from zero", 0.0L, 3 * LDBL_TRUE_MIN, 1'000'000},
    {"from normal into subnormal and through zero", -2 * LDBL_MIN, LDBL_MIN / 100000, 300'000},
    {"towards the largest value", LDBL_MAX / 2, LDBL_MAX / 7, 20},
    {"negative step", 5.0L, -1.0L / 3.0L, 1'000'000},
    {"infinite step", 1.0L, std::numeric_limits<Real80>::infinity(), 10},
    {"NaN step", 1.0L, std::numeric_limits<Real80>::quiet_NaN(), 10},
    {"from infinity", -std::numeric_limits<Real80>::infinity(), 1.0L, 10},
};

TEST(RepeatedAddition, CarriesTheBitsOfEverySingleAddition) {
    for (const Walk& walk : kWalks) {
        EXPECT_TRUE(SameBits(AddRepeatedly(walk.value, walk.step, walk.times), WalkUp(walk.value, walk.step, walk.times)))
            << walk.what;
        EXPECT_TRUE(SameBits(SubtractRepeatedly(walk.value, walk.step, walk.times),
                             WalkDown(walk.value, walk.step, walk.times)))
            << walk.what;
    }
}

TEST(RepeatedAddition, RandomWalksOfEveryScale) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<std::int64_t> times(0, 60'000);
    for (int i = 0; i < 300; ++i) {
        const Real80 value = std::ldexp(static_cast<Real80>(random()) - 9.2e18L, exponent(random));
        Real80 step = std::ldexp(static_cast<Real80>(random() >> 1), exponent(random) - 63);
        // A quarter of the steps sit exactly on a half unit of the start.
        if (i % 4 == 0) step = std::ldexp(static_cast<Real80>(2 * (random() % 1000) + 1), std::ilogb(value) - 64);
        const std::int64_t n = times(random);
        ASSERT_TRUE(SameBits(AddRepeatedly(value, step, n), WalkUp(value, step, n)))
            << i << ": " << static_cast<double>(value) << " + " << static_cast<double>(step) << " x " << n;
        ASSERT_TRUE(SameBits(SubtractRepeatedly(value, step, n), WalkDown(value, step, n))) << i;
    }
}

TEST(RepeatedAddition, TwoBillionStepsCostAFewThousandAdditions) {
    constexpr std::int64_t kFar = std::int64_t{1} << 31;
    const Real80 step = 3.0L / 32.0L;
    for (const Real80 start : {-2.0L - static_cast<Real80>(kFar) * step, 1.5L + static_cast<Real80>(kFar) * step}) {
        std::int64_t additions = 0;
        AddRepeatedly(start, step, kFar, &additions);
        EXPECT_LT(additions, 10'000);
        SubtractRepeatedly(start, step, kFar, &additions);
        EXPECT_LT(additions, 10'000);
    }
    // Subnormal steps: the whole walk lies in one range of equal spacing.
    std::int64_t additions = 0;
    AddRepeatedly(0.0L, LDBL_TRUE_MIN, kFar, &additions);
    EXPECT_LT(additions, 10'000);
}

}  // namespace
}  // namespace vessantor
