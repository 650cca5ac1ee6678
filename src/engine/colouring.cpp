#include "engine/colouring.hpp"

#include <cmath>  // long double overloads: atanl, logl, expl

namespace vessantor {

namespace {

// Pi and its half at extended precision; the half is exact.
constexpr Real80 kPi = 3.14159265358979323846264338327950288L;
constexpr Real80 kHalfPi = kPi / 2;

// Smurf values from here on are too bright to mean anything and get colour 0.
constexpr Real80 kSmurfLimit = 1.5e8L;

// The continuous styles make a value of about 0..1 and stretch it over
// colorsUsed colours. Trunc answers NaN, infinities and products outside the
// int32 range with INT32_MIN, whose low 16 bits are 0: such pixels get colour
// 0 and the drawing goes on.
std::uint16_t Scaled(std::int32_t colorsUsed, Real80 value) {
    return Low16(Trunc(static_cast<Real80>(colorsUsed) * value));
}

std::uint16_t SmurfColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    const Real80 a = ctx.lastZ.re;
    if (a == 0) return r;
    const Real80 q = Power(params.bailout / std::fabs(a), 0.125L);
    if (q >= kSmurfLimit) return 0;
    return Scaled(params.colorsUsed, q);
}

// The angle of the final iterate folded onto a half turn, so z and -z match.
std::uint16_t DecompColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    if (r >= ctx.iterationLimit) return params.innerColor;
    const Real80 a = ctx.lastZ.re;
    const Real80 b = ctx.lastZ.im;
    if (a == 0) return 0;
    return Scaled(params.colorsUsed, (std::atan(b / a) + kHalfPi) / kPi);
}

std::uint16_t FillColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    if (r < ctx.iterationLimit) return r;
    const Real80 a = ctx.lastZ.re;
    const Real80 b = ctx.lastZ.im;
    const Real80 s = a * a + b * b;
    // The fractional part through the 32-bit cut, as the program always took
    // it: an |z|^2 beyond the int32 range has none and ends up as colour 0.
    const Real80 fraction = s - static_cast<Real80>(Trunc(s));
    return Scaled(params.colorsUsed, fraction);
}

std::uint16_t RadiusColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    if (r >= ctx.iterationLimit) return 0;
    const Real80 a = std::fabs(ctx.lastZ.re);
    const Real80 b = std::fabs(ctx.lastZ.im);
    // An iterate at the origin has no ratio of its parts.
    if (a == 0 && b == 0) return 0;
    return Scaled(params.colorsUsed, MinMaxRatio(a, b));
}

std::uint16_t PotentialColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    if (r >= ctx.iterationLimit) return params.innerColor;
    const Real80 a = ctx.lastZ.re;
    const Real80 b = ctx.lastZ.im;
    // At the origin the logarithm is -infinity and the colour value infinite,
    // which Scaled turns into 0. Beyond r = 16383 Power(2, r) overflows to
    // infinity, t becomes 0 and the pixel gets colorsUsed, the limit the
    // potential approaches anyway.
    const Real80 t = std::log(a * a + b * b) / Power(2, r) / ctx.logBailout;
    return Scaled(params.colorsUsed, Power(0.001L, t));
}

}  // namespace

Real80 Power(Real80 a, Real80 b) {
    if (a > 0) return std::exp(b * std::log(a));
    return -std::exp(b * std::log(std::fabs(a)));
}

Real80 MinMaxRatio(Real80 a, Real80 b) {
    if (b >= a) return a / b;
    return b / a;
}

std::uint16_t MapStyledColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    switch (params.drawStyle) {
        case kDrawNormal:
            return r == ctx.iterationLimit ? params.innerColor : r;
        case kDrawSmurf:
            return SmurfColor(params, ctx, r);
        case kDrawDecomp:
            return DecompColor(params, ctx, r);
        case kDrawFill:
            return FillColor(params, ctx, r);
        case kDrawRadius:
            return RadiusColor(params, ctx, r);
        case kDrawPotential:
            return PotentialColor(params, ctx, r);
        default:
            return 0;  // styles 6..255 come only from foreign files
    }
}

}  // namespace vessantor
