#include "engine/formulas_further.hpp"

#include <cmath>
#include <numbers>

#include "engine/complex_ops.hpp"
#include "engine/cycle_watch.hpp"
#include "engine/formula_loop.hpp"
#include "engine/formulas_support.hpp"

namespace vessantor {

namespace {

inline constexpr Real80 kPi = std::numbers::pi_v<Real80>;
// 3 * pi / 40 as the program writes it, to 17 digits.
inline constexpr Real80 kCaptureNumerator = 0.23561944901923449L;
inline constexpr Real80 kNewtonResidual = 0.004L;
inline constexpr Real80 kNewtonBasisResidual = 0.001L;

// The constants of one Newton iteration for z^R = 1: A = R - 1 and R itself
// as complex numbers, and the exponent m = Trunc(R) - 1 of the derivative.
struct NewtonStep {
    Complex a;
    Complex rc;
    std::int16_t m;
};

NewtonStep MakeNewtonStep(Real80 r) {
    return NewtonStep{Complex{r - 1.0L, 0.0L}, Complex{r, 0.0L},
                      static_cast<std::int16_t>(Low16(Trunc(r)) - 1)};
}

// z := ((R - 1) z^R + 1) / (R z^(R-1)); d := z^R - 1 of the iterate before
// the step. False, with z and d unchanged, where the derivative is 0: the
// step has no value there.
bool TakeNewtonStep(const NewtonStep& s, Complex& z, Complex& d) {
    Complex t1, t2, t3, t4;
    CPow(z, s.m, t1);
    CMul(t1, z, t2);
    CMul(s.a, t2, t3);
    CAdd(t3, ComplexOne, t3);
    CMul(s.rc, t1, t4);
    if (DenominatorIsZero(t4)) return false;
    CDiv(t3, t4, z);
    CSub(t2, ComplexOne, d);
    return true;
}

bool WithinResidual(Complex d, Real80 limit) { return fabsl(d.re) < limit && fabsl(d.im) < limit; }

// Root number 1..K-1 of the first of roots 0..K-2 that holds z, 0 for none.
std::uint16_t CapturedRoot(const RenderContext& ctx, Complex z) {
    const int searched = static_cast<int>(ctx.rootCount) - 1;
    for (int j = 0; j < searched; ++j) {
        const Real80 dre = ctx.rootTable[j].re - z.re;
        const Real80 dim = ctx.rootTable[j].im - z.im;
        if (dre * dre + dim * dim < ctx.captureRadius) return static_cast<std::uint16_t>(j + 1);
    }
    return 0;
}

// The shared loop of MANDELFUNCTION and LAMBDAFUNCTION: z := factor * sin z.
[[gnu::noinline]] std::uint16_t SineIteration(RenderContext& ctx, Complex c, Complex factor) {
    Complex z = c;
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            Complex sine;
            CSin(z, sine);
            CMul(factor, sine, z);
        },
        [&] { return BeyondBailout(z, ctx.bailoutValue); }, [&] { return PartsOf(z); });
    Finish(ctx, z, k);
    return SaturatedResult(k);
}

// The shared loop of MANDEL-SPHERE and MANDEL-DUAL: z := (f(z + c^2 / z))^2
// with f multiplying by c or not. At z = 0 the quotient has no value: with
// c^2 = 0 as well (the plane origin) its limit is 0 and z stays 0, so the
// point never escapes; otherwise the next iterate is infinite and the point
// escapes with it. Written out, not the shared loop: that test ends the loop
// inside the step, with a result of its own.
std::uint16_t QuotientIteration(RenderContext& ctx, Complex c, bool timesC) {
    const std::uint32_t limit = ctx.iterationLimit;
    Complex cSquared;
    CSqr(c, cSquared);
    CycleWatch<2> watch(ctx.shortcuts.cycles);
    Complex z = c;
    std::uint32_t k = 0;
    for (;;) {
        if (DenominatorIsZero(z)) {
            const bool origin = cSquared.re == 0.0L && cSquared.im == 0.0L;
            const std::uint32_t result = origin ? limit : k + 1;
            Finish(ctx, Complex{}, result);
            return SaturatedResult(result);
        }
        Complex t;
        CDiv(cSquared, z, t);
        CAdd(z, t, t);
        if (timesC) CMul(t, c, t);
        CSqr(t, z);
        ++k;
        if (k >= limit || !(SquaredModulus(z) <= ctx.bailoutValue)) break;
        k = watch.Check(k, limit, z.re, z.im);
    }
    Finish(ctx, z, k);
    return SaturatedResult(k);
}

}  // namespace

std::uint16_t Skat(RenderContext& ctx, Real80 x, Real80 y) {
    Real80 a = 0.0L, b = 0.0L, a2 = 0.0L, b2 = 0.0L;  // the squares follow from a and b
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            const Real80 u = (1.0L - b2) * a + x;
            const Real80 v = (1.0L - a2) * b - y;
            a2 = u * u;
            b2 = v * v;
            a = u;
            b = v;
        },
        [&] { return a2 + b2 > ctx.bailoutValue; }, [&] { return std::array<Real80, 2>{a, b}; });
    Finish(ctx, Complex{a2, b2}, k);
    return SaturatedResult(k);
}

// Written out, not the shared loop: the escape test comes before the step,
// so a point that starts beyond the bailout takes no step at all.
std::uint16_t HalfChaos(RenderContext& ctx, Real80 x, Real80 y) {
    const std::uint32_t limit = ctx.iterationLimit;
    CycleWatch<2> watch(ctx.shortcuts.cycles);
    Real80 p = 0.75L, q = 0.75L;
    std::uint32_t k = 0;
    while (k < limit && !(p + q >= ctx.bailoutValue)) {
        k = watch.Check(k, limit, p, q);
        ++k;
        const Real80 newP = q != 0.0L ? 1.0L / q - y : p;
        const Real80 newQ = p != 0.0L ? (q - 1.0L / p) - x : q;
        p = newP;
        q = newQ;
    }
    Finish(ctx, k == 0 ? Complex{0.1L, 0.1L} : Complex{p, q}, k);
    return SaturatedResult(k);
}

// Written out, not the shared loop: it ends past the limit, with iterate
// N + 1.
std::uint16_t Chaos(RenderContext& ctx, Real80 x, Real80 y) {
    const std::uint32_t limit = ctx.iterationLimit;
    CycleWatch<2> watch(ctx.shortcuts.cycles);
    Real80 a = 0.1L, b = 0.1L;
    std::uint32_t k = 0;
    for (;;) {
        const Real80 newA = b != 0.0L ? (a - 1.0L / b) - x : a;
        const Real80 newB = a != 0.0L ? (b - 1.0L / a) - y : b;
        a = newA;
        b = newB;
        ++k;
        if (k > limit || fabsl(a * b) > ctx.bailoutValue) break;
        // The loop goes on while k <= N: it ends with iterate N + 1.
        k = watch.Check(k, limit + 1, a, b);
    }
    Finish(ctx, Complex{a, b}, k);
    return SaturatedResult(k);
}

// A zero derivative (an iterate of exactly 0) ends the iteration there, with
// the iterations done so far. Written out, not the shared loop: the residual
// test comes before the step, and a step without a value ends it.
std::uint16_t Newton(RenderContext& ctx, Real80 x, Real80 y) {
    const NewtonStep step = MakeNewtonStep(ctx.specials[0]);
    const std::uint32_t limit = ctx.iterationLimit;
    CycleWatch<4> watch(ctx.shortcuts.cycles);
    Complex z{x, y};
    Complex d{1.0L, 1.0L};
    std::uint32_t k = 0;
    while (k < limit && !WithinResidual(d, kNewtonResidual)) {
        k = watch.Check(k, limit, z.re, z.im, d.re, d.im);
        ++k;
        if (!TakeNewtonStep(step, z, d)) break;
    }
    Finish(ctx, z, k);
    return SaturatedResult(k);
}

// A zero derivative ends the iteration uncaptured (result 0). Written out,
// not the shared loop: a step without a value ends it, and a captured root
// moves the count to the limit.
std::uint16_t NewtonBasis(RenderContext& ctx, Real80 x, Real80 y) {
    const NewtonStep step = MakeNewtonStep(ctx.specials[0]);
    const std::uint32_t limit = ctx.iterationLimit;
    Complex z{x, y};
    Complex d{1.0L, 1.0L};
    std::uint32_t k = 0;
    std::uint16_t root = 0;
    CycleWatch<4> watch(ctx.shortcuts.cycles);
    for (;;) {
        ++k;
        if (!TakeNewtonStep(step, z, d)) break;
        root = CapturedRoot(ctx, z);
        if (root != 0) k = limit;
        if (k >= limit || WithinResidual(d, kNewtonBasisResidual)) break;
        k = watch.Check(k, limit, z.re, z.im, d.re, d.im);
    }
    Finish(ctx, z, k);
    return root;
}

void SetUpNewtonBasis(RenderContext& ctx) {
    if (ctx.specials[0] > 12.0L) ctx.specials[0] = 12.0L;
    const std::int32_t k = Trunc(ctx.specials[0]);
    ctx.rootTable = {};
    if (k < 1) {
        ctx.rootCount = 0;
        ctx.captureRadius = 0.0L;
        return;
    }
    const Real80 count = static_cast<Real80>(k);
    for (std::int32_t i = 0; i < k; ++i) {
        const Real80 angle = static_cast<Real80>(i) * kPi * 2.0L / count;
        ctx.rootTable[static_cast<std::size_t>(i)] = Complex{cosl(angle), sinl(angle)};
    }
    ctx.rootCount = static_cast<std::uint8_t>(k);
    ctx.captureRadius = kCaptureNumerator / count;
}

std::uint16_t Spider(RenderContext& ctx, Real80 x, Real80 y) {
    Complex z{x, y};
    Complex s{x, y};
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            CSqr(z, z);
            CAdd(z, s, z);
            CDiv(s, ComplexTwo, s);
            CAdd(s, z, s);
        },
        [&] { return BeyondBailout(z, ctx.bailoutValue); },
        [&] { return std::array<Real80, 4>{z.re, z.im, s.re, s.im}; });
    Finish(ctx, z, k);
    return SaturatedResult(k);
}

std::uint16_t MandelSphere(RenderContext& ctx, Real80 x, Real80 y) {
    return QuotientIteration(ctx, Complex{x, y}, true);
}

std::uint16_t MandelDual(RenderContext& ctx, Real80 x, Real80 y) {
    return QuotientIteration(ctx, Complex{x, y}, false);
}

std::uint16_t MandelFunction(RenderContext& ctx, Real80 x, Real80 y) {
    const Complex c{x, y};
    return SineIteration(ctx, c, c);
}

std::uint16_t LambdaFunction(RenderContext& ctx, Real80 x, Real80 y) {
    return SineIteration(ctx, Complex{x, y}, Complex{ctx.specials[0], ctx.specials[1]});
}

}  // namespace vessantor
