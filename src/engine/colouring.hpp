#pragma once
// Turning a formula's result and final iterate into a colour number, by the
// record's drawing style.
#include <cstdint>

#include "engine/params.hpp"
#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

// a^b with the program's sign rule: exp(b * ln a) for a > 0, and
// -exp(b * ln |a|) for a <= 0.
Real80 Power(Real80 a, Real80 b);

// For a, b >= 0: the smaller divided by the larger (a / b when b >= a).
Real80 MinMaxRatio(Real80 a, Real80 b);

// The colour number of one pixel. r is the formula's result; the iteration
// limit, the log of the bailout and the final iterate come from ctx, the
// style, the bailout and the colour settings from params. Reads nothing else.
//
// Values that have no colour of their own (NaN or infinite intermediate
// values, a final iterate at the origin in the Radius and Potential styles,
// products with colorsUsed outside the 32-bit range) give colour 0: the
// coprocessor's integer indefinite narrowed to 16 bits.
//
// The Normal style, which most pictures use, is inline: it is a test of the
// result, and a call per pixel would cost more than the test.
std::uint16_t MapStyledColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r);
inline std::uint16_t MapColor(const FractalParams& params, const RenderContext& ctx, std::uint16_t r) {
    if (params.drawStyle == kDrawNormal) return r == ctx.iterationLimit ? params.innerColor : r;
    return MapStyledColor(params, ctx, r);
}

}  // namespace vessantor
