#include "engine/coprocessor_loops.hpp"

#include <algorithm>


namespace vessantor {

namespace {

std::uint32_t CountLimit(const RenderContext& ctx) { return std::max<std::uint32_t>(ctx.iterationLimit, 1); }

}  // namespace


QuadraticLoop MandelbrotLoopAt(const RenderContext& ctx, Real80 x, Real80 y) {
    return {x, y, ctx.bailoutValue, CountLimit(ctx)};
}

QuadraticLoop JuliaLoopOf(const RenderContext& ctx) {
    return {ctx.specials[0], ctx.specials[1], ctx.bailoutValue, CountLimit(ctx)};
}

QuadraticOrbit JuliaStart(const RenderContext& ctx, Real80 x, Real80 y) {
    QuadraticOrbit orbit(ctx.shortcuts.cycles);
    orbit.re = x;
    orbit.im = y;
    return orbit;
}

namespace {

// The one loop of both: Escaped(re2 + im2, bailout) is the family's escape
// test. It comes before the count test and the cycle watch: an iterate that
// escapes at the limit still escapes.
template <typename Escaped>
void RunQuadraticFrom(const QuadraticLoop& loop, QuadraticOrbit& orbit, QuadraticProducts next, Escaped escaped) {
    const Real80 addRe = loop.addRe, addIm = loop.addIm, bailout = loop.bailout;
    Real80 t = next.t, d = next.d, re, im;
    std::uint32_t k = orbit.k;
    for (;;) {
        im = t + addIm;
        re = d + addRe;
        const Real80 re2 = re * re, im2 = im * im;
        ++k;
        if (escaped(re2 + im2, bailout)) {
            orbit.escaped = true;
            break;
        }
        if (k >= loop.countLimit) break;
        k = orbit.watch.Check(k, loop.countLimit, re, im);
        t = 2.0L * re * im;
        d = re2 - im2;
    }
    orbit.re = re;
    orbit.im = im;
    orbit.k = k;
}

}  // namespace

// MANDELBROT goes on while |z|^2 < B, so a NaN ends it; JULIA escapes once
// |z|^2 > B, so a NaN goes on.
void RunMandelbrotFrom(const QuadraticLoop& loop, QuadraticOrbit& orbit, QuadraticProducts next) {
    RunQuadraticFrom(loop, orbit, next, [](Real80 s, Real80 bailout) { return !(s < bailout); });
}

void RunJuliaFrom(const QuadraticLoop& loop, QuadraticOrbit& orbit, QuadraticProducts next) {
    RunQuadraticFrom(loop, orbit, next, [](Real80 s, Real80 bailout) { return s > bailout; });
}

void RunMandelbrot(const QuadraticLoop& loop, QuadraticOrbit& orbit) {
    RunMandelbrotFrom(loop, orbit, ProductsOf(orbit.re, orbit.im));
}

void RunJulia(const QuadraticLoop& loop, QuadraticOrbit& orbit) {
    RunJuliaFrom(loop, orbit, ProductsOf(orbit.re, orbit.im));
}

}  // namespace vessantor
