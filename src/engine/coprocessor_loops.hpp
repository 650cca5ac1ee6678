#pragma once
// The coprocessor MANDELBROT and JULIA loops, resumable from any state: the
// formulas run a pixel from its start, the two-pixel kernel hands a pixel
// over to them part way when its partner lane has no more points.
//
// Both iterate re := (re^2 - im^2) + addRe, im := 2 * re * im + addIm, with
// the squares of the previous iterate: for MANDELBROT add is the pixel's
// point and the iterate starts at 0, for JULIA add is the constant p and the
// iterate starts at the pixel's point. The loops keep, from one step to the
// next, the two products the next step adds to (QuadraticProducts); that is
// the form in which the two-pixel kernel holds a pixel, too.
#include <cstdint>

#include "engine/cycle_watch.hpp"
#include "engine/formulas_support.hpp"
#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

// What one pixel's loop carries from step to step. The squares of the parts
// are not kept: taken again from re and im they are the same bits.
struct QuadraticOrbit {
    Real80 re = 0;
    Real80 im = 0;
    std::uint32_t k = 0;  // iterations done
    bool escaped = false;
    CycleWatch<2> watch;

    explicit QuadraticOrbit(bool cycles) : watch(cycles) {}
};

// The values a loop reads and never changes.
struct QuadraticLoop {
    Real80 addRe = 0;
    Real80 addIm = 0;
    Real80 bailout = 0;
    std::uint32_t countLimit = 1;  // the iteration limit; a limit of 0 still runs one step
};

QuadraticLoop MandelbrotLoopAt(const RenderContext& ctx, Real80 x, Real80 y);
QuadraticLoop JuliaLoopOf(const RenderContext& ctx);
QuadraticOrbit JuliaStart(const RenderContext& ctx, Real80 x, Real80 y);

// What step k + 1 adds to: t = 2 * re * im and d = re^2 - im^2 of iterate k.
struct QuadraticProducts {
    Real80 t = 0;
    Real80 d = 0;
};
inline QuadraticProducts ProductsOf(Real80 re, Real80 im) { return {2.0L * re * im, re * re - im * im}; }

// Run the orbit to the end of its loop: MANDELBROT stops once |z|^2 >= B (or
// is NaN), JULIA once |z|^2 > B; both at the count limit. The From forms
// start from the products of the orbit's iterate instead of the iterate.
void RunMandelbrot(const QuadraticLoop& loop, QuadraticOrbit& orbit);
void RunJulia(const QuadraticLoop& loop, QuadraticOrbit& orbit);
void RunMandelbrotFrom(const QuadraticLoop& loop, QuadraticOrbit& orbit, QuadraticProducts next);
void RunJuliaFrom(const QuadraticLoop& loop, QuadraticOrbit& orbit, QuadraticProducts next);

// The formula's result and lastZ for an orbit that has ended at iterate
// (re, im) after k iterations; `escaped`: by the escape test.
//
// MANDELBROT's result is the iterations done, escaped or not.
inline std::uint16_t FinishMandelbrot(RenderContext& ctx, const Real80& re, const Real80& im, std::uint32_t k) {
    CopyBits(ctx.lastZ.re, re);
    CopyBits(ctx.lastZ.im, im);
    ctx.iterationCount = SaturatedResult(k);
    return ctx.iterationCount;
}

// JULIA's is N + 1 for a point that never escaped; lastZ holds the squares
// of the parts.
inline std::uint16_t FinishJulia(RenderContext& ctx, Real80 re, Real80 im, std::uint32_t k, bool escaped) {
    Finish(ctx, Complex{re * re, im * im}, k);
    return SaturatedResult(escaped ? k : std::uint32_t{ctx.iterationLimit} + 1);
}

inline std::uint16_t FinishMandelbrot(RenderContext& ctx, const QuadraticOrbit& orbit) {
    return FinishMandelbrot(ctx, orbit.re, orbit.im, orbit.k);
}

inline std::uint16_t FinishJulia(RenderContext& ctx, const QuadraticOrbit& orbit) {
    return FinishJulia(ctx, orbit.re, orbit.im, orbit.k, orbit.escaped);
}

}  // namespace vessantor
