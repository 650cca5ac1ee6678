#pragma once
// The Mandelbrot and Julia family (types 1 to 8), the inversion wrapper and
// the stand-in used when no type has been selected. Each is a FormulaFn: it
// reads its limits from the context and leaves its final iterate in lastZ.
#include <cstdint>

#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

// Type 1. The register-only loop, z0 = 0, stops at |z|^2 >= B.
std::uint16_t MandelbrotCoprocessor(RenderContext& ctx, Real80 x, Real80 y);
// Type 1 without coprocessor: z0 = c, stops at |z|^2 > B.
std::uint16_t MandelbrotGeneric(RenderContext& ctx, Real80 x, Real80 y);
// Type 5. Gives N + 1 for a point that never escapes; lastZ holds the squares
// of the final iterate's parts.
std::uint16_t JuliaCoprocessor(RenderContext& ctx, Real80 x, Real80 y);
std::uint16_t JuliaGeneric(RenderContext& ctx, Real80 x, Real80 y);
// Types 2 and 4: z := c + z^n, n = Round(specials 1).
std::uint16_t MandelBio(RenderContext& ctx, Real80 x, Real80 y);
// Types 6 and 8: z := z^n + p, n = Trunc(specials 3).
std::uint16_t JuliaBio(RenderContext& ctx, Real80 x, Real80 y);
// Type 3: z := c + z^n against the fixed bailout 4.
std::uint16_t MandelPower(RenderContext& ctx, Real80 x, Real80 y);
// Type 7: z := p + z^n, n = Round(specials 3), fixed bailout 4.
std::uint16_t JuliaPower(RenderContext& ctx, Real80 x, Real80 y);

// The point becomes 1/z; the origin goes to (1000000, 1000000).
void Invert(Real80& x, Real80& y);
// innerFormula evaluated on the inverted plane.
std::uint16_t InvertedFormula(RenderContext& ctx, Real80 x, Real80 y);

// Reports every point as not escaped (result N, lastZ 0): drawn in the inner
// colour. In force while no fractal type has ever been selected.
std::uint16_t NotEscapedFormula(RenderContext& ctx, Real80 x, Real80 y);

}  // namespace vessantor
