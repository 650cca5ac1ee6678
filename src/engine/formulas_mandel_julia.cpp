/*
 * Evaluates one point per call for the quadratic, power and BIO formulas and for the inversion
 * wrapper. The generic formulas pick a start value, an added constant and sometimes an exponent,
 * then give IterateToEscape a step, an escape test and the parts the cycle watch compares; the
 * coprocessor pair runs its own loops on a QuadraticOrbit instead. Results go into the context as
 * well as the return value, so lastZ has to be read before the same context evaluates another
 * point.
 */
#include "engine/formulas_mandel_julia.hpp"

#include <cmath>

#include "engine/complex_ops.hpp"
#include "engine/coprocessor_loops.hpp"
#include "engine/formula_loop.hpp"
#include "engine/formulas_support.hpp"

namespace vessantor {

namespace {

// The constant takes up specials 1 and 2, which is why the Julia exponents come from index 2 and
// the Mandelbrot ones from index 0.
Complex JuliaConstant(const RenderContext& ctx) { return Complex{ctx.specials[0], ctx.specials[1]}; }

// Both BIO formulas report 0 when both parts of the last iterate reached B.
std::uint16_t BioResult(Complex z, Real80 bailout, std::uint32_t k) {
    // With B = 4, a final z of (5, 1) has escaped but keeps its count, while (5, -6) gives 0.
    if (fabsl(z.re) >= bailout && fabsl(z.im) >= bailout) return 0;
    return SaturatedResult(k);
}

// One part beyond B is enough. A NaN part compares false here, unlike in BeyondBailout, where it
// counts as escaped.
bool BioEscaped(Complex z, Real80 bailout) { return fabsl(z.re) > bailout || fabsl(z.im) > bailout; }

// Compared with the squared modulus, so the escape radius is 2.
inline constexpr Real80 kPowerBailout = 4.0L;

// The shared loop of the generic MANDELBROT and JULIA: z := z^2 + added.
[[gnu::noinline]] std::uint16_t QuadraticIteration(RenderContext& ctx, Complex z, Complex added) {
    // The lambdas capture z by reference: the step advances the same z that the test, the cycle
    // watch and Finish read.
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            CSqr(z, z);
            CAdd(z, added, z);
        },
        [&] { return BeyondBailout(z, ctx.bailoutValue); }, [&] { return PartsOf(z); });
    Finish(ctx, z, k);
    return SaturatedResult(k);
}

// The shared loop of MANDEL-POWER and JULIA-POWER: z := added + z^n against
// the fixed bailout 4.
[[gnu::noinline]] std::uint16_t PowerIteration(RenderContext& ctx, Complex z, Complex added, std::int16_t n) {
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            Complex power;
            CPow(z, n, power);
            CAdd(added, power, z);
        },
        [&] { return BeyondBailout(z, kPowerBailout); }, [&] { return PartsOf(z); });
    Finish(ctx, z, k);
    return SaturatedResult(k);
}

}  // namespace

std::uint16_t MandelbrotCoprocessor(RenderContext& ctx, Real80 x, Real80 y) {
    QuadraticOrbit orbit(ctx.shortcuts.cycles);
    RunMandelbrot(MandelbrotLoopAt(ctx, x, y), orbit);
    return FinishMandelbrot(ctx, orbit);
}

std::uint16_t MandelbrotGeneric(RenderContext& ctx, Real80 x, Real80 y) {
    const Complex c{x, y};
    // Starting at c instead of 0 skips the first step, since 0^2 + c = c.
    return QuadraticIteration(ctx, c, c);
}

std::uint16_t JuliaCoprocessor(RenderContext& ctx, Real80 x, Real80 y) {
    QuadraticOrbit orbit = JuliaStart(ctx, x, y);
    RunJulia(JuliaLoopOf(ctx), orbit);
    return FinishJulia(ctx, orbit);
}

std::uint16_t JuliaGeneric(RenderContext& ctx, Real80 x, Real80 y) {
    return QuadraticIteration(ctx, Complex{x, y}, JuliaConstant(ctx));
}

std::uint16_t MandelBio(RenderContext& ctx, Real80 x, Real80 y) {
    const Complex c{x, y};
    // A special value of 2.7 gives n = 3 here but 2 in JuliaBio, which truncates. Only 16 signed
    // bits survive, so 65535 becomes -1.
    const std::int16_t n = RoundedExponent(ctx.specials[0]);
    Complex z = c;
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            Complex power;
            CPow(z, n, power);
            CAdd(c, power, z);
        },
        [&] { return BioEscaped(z, ctx.bailoutValue); }, [&] { return PartsOf(z); });
    Finish(ctx, z, k);
    // The returned 0 affects only the result: iterationCount already holds k from Finish.
    return BioResult(z, ctx.bailoutValue, k);
}

std::uint16_t JuliaBio(RenderContext& ctx, Real80 x, Real80 y) {
    const Complex p = JuliaConstant(ctx);
    const std::int16_t n = TruncatedExponent(ctx.specials[2]);
    Complex z{x, y};
    const std::uint32_t k = IterateToEscape(
        ctx,
        [&] {
            // z is both input and output, so CPow must cope with the two being the same object.
            CPow(z, n, z);
            CAdd(z, p, z);
        },
        [&] { return BioEscaped(z, ctx.bailoutValue); }, [&] { return PartsOf(z); });
    Finish(ctx, z, k);
    return BioResult(z, ctx.bailoutValue, k);
}

std::uint16_t MandelPower(RenderContext& ctx, Real80 x, Real80 y) {
    const Complex c{x, y};
    return PowerIteration(ctx, c, c, RoundedExponent(ctx.specials[0]));
}

std::uint16_t JuliaPower(RenderContext& ctx, Real80 x, Real80 y) {
    return PowerIteration(ctx, Complex{x, y}, JuliaConstant(ctx), RoundedExponent(ctx.specials[2]));
}

void Invert(Real80& x, Real80& y) {
    const Real80 s = x * x + y * y;
    if (s == 0.0L) {
        x = 1000000.0L;
        y = 1000000.0L;
        return;
    }
    // 1/z is the conjugate over the squared modulus: (3, 4) has s = 25 and becomes (0.12, -0.16).
    // s must be taken before x is overwritten.
    x = x / s;
    y = -y / s;
}

std::uint16_t InvertedFormula(RenderContext& ctx, Real80 x, Real80 y) {
    Invert(x, y);
    // A wrapper around itself would recurse without end.
    FormulaFn inner = ctx.innerFormula;
    if (inner == nullptr || inner == InvertedFormula) inner = NotEscapedFormula;
    return inner(ctx, x, y);
}

std::uint16_t NotEscapedFormula(RenderContext& ctx, Real80, Real80) {
    // Storing a zero iterate keeps the previous point's lastZ from reaching the colouring.
    Finish(ctx, Complex{}, ctx.iterationLimit);
    return ctx.iterationLimit;
}

}  // namespace vessantor
