#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "engine/complex_ops.hpp"

namespace vessantor {
namespace {

void ExpectComplexEq(Complex got, Complex want) {
    EXPECT_EQ(got.re, want.re);
    EXPECT_EQ(got.im, want.im);
}

struct PowCase {
    Complex base;
    std::int16_t n;
    Complex want;
};

TEST(ComplexPow, ClampsAboveTwelveAndReturnsBaseBelowTwo) {
    const PowCase cases[] = {
        {{0, 1}, 2, {-1, 0}},  {{0, 1}, 12, {1, 0}}, {{0, 1}, 13, {1, 0}}, {{0, 1}, 32767, {1, 0}},
        {{2, 0}, 0, {2, 0}},   {{2, 0}, 1, {2, 0}},  {{2, 0}, -3, {2, 0}}, {{2, 0}, -32768, {2, 0}},
        {{2, 0}, 12, {4096, 0}}, {{1, 1}, 3, {-2, 2}},
    };
    for (const PowCase& c : cases) {
        SCOPED_TRACE(c.n);
        Complex r;
        CPow(c.base, c.n, r);
        ExpectComplexEq(r, c.want);
    }
}

TEST(ComplexArithmetic, ExamplesAndAliasedResults) {
    Complex r;
    CSqr({3, 4}, r);
    ExpectComplexEq(r, {-7, 24});
    CMul({1, 2}, {3, 4}, r);
    ExpectComplexEq(r, {-5, 10});
    CDiv({-5, 10}, {3, 4}, r);
    ExpectComplexEq(r, {1, 2});
    CSub({1, 2}, {3, 5}, r);
    ExpectComplexEq(r, {-2, -3});

    // The result may be one of the inputs: every input is read before the
    // first part of the result is written.
    Complex z{1, 2};
    CAdd(z, {3, 4}, z);
    ExpectComplexEq(z, {4, 6});
    z = {1, 2};
    CMul(z, z, z);
    ExpectComplexEq(z, {-3, 4});
    z = {3, 4};
    CSqr(z, z);
    ExpectComplexEq(z, {-7, 24});
    z = {-5, 10};
    CDiv(z, {3, 4}, z);
    ExpectComplexEq(z, {1, 2});
    z = {0, 1};
    CPow(z, 3, z);
    ExpectComplexEq(z, {0, -1});
}

TEST(ComplexDivision, DividesTheSumsBySquaredModulus) {
    // The quotient's parts are (sum) / d, not products with 1 / d nor sums of
    // separate quotients; at this point the other groupings give other bits.
    const Complex a{0.3L, 0.7L}, b{0.1L, -1.55L};
    const Real80 d = b.re * b.re + b.im * b.im;
    Complex r;
    CDiv(a, b, r);
    EXPECT_TRUE(SameBits(r.re, (a.re * b.re + a.im * b.im) / d));
    EXPECT_TRUE(SameBits(r.im, (a.im * b.re - a.re * b.im) / d));
}

TEST(ComplexSine, ZeroAndPiGiveExactZero) {
    Complex r{7, 7};
    CSin({0, 0}, r);
    ExpectComplexEq(r, {0, 0});
    CSin({std::numbers::pi_v<Real80>, 0}, r);
    ExpectComplexEq(r, {0, 0});
    // A part below the threshold is rounding residue and is cleared.
    CSin({1e-17L, 0}, r);
    ExpectComplexEq(r, {0, 0});
}

TEST(ComplexSine, MatchesTheSineOfTheComplexPlane) {
    const Complex points[] = {{1, 2}, {-0.5L, 0.25L}, {3, -3}, {0, 1}};
    for (const Complex& a : points) {
        Complex r;
        CSin(a, r);
        const std::complex<long double> want = std::sin(std::complex<long double>(a.re, a.im));
        EXPECT_NEAR(static_cast<double>(r.re), static_cast<double>(want.real()), 1e-15) << a.re << "," << a.im;
        EXPECT_NEAR(static_cast<double>(r.im), static_cast<double>(want.imag()), 1e-15) << a.re << "," << a.im;
    }
}

TEST(ComplexExp, ScalesTheUnitCircle) {
    Complex r;
    CExp({1, 0.5L}, r);
    EXPECT_EQ(r.re, cosl(0.5L) * expl(1.0L));
    EXPECT_EQ(r.im, sinl(0.5L) * expl(1.0L));
}

TEST(ComplexDivision, ZeroDivisorIsDetected) {
    EXPECT_TRUE(DenominatorIsZero({0, 0}));
    EXPECT_TRUE(DenominatorIsZero({1e-3000L, 0}));  // its square underflows
    EXPECT_FALSE(DenominatorIsZero({0, 1e-2000L}));
}

}  // namespace
}  // namespace vessantor
