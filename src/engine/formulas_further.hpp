#pragma once
// Fractal types 9 to 18. Each is a FormulaFn: limits from the context, final
// iterate left in lastZ.
#include <cstdint>

#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

std::uint16_t Skat(RenderContext& ctx, Real80 x, Real80 y);            // 9; lastZ = squares
std::uint16_t HalfChaos(RenderContext& ctx, Real80 x, Real80 y);       // 10; 0..N
std::uint16_t Chaos(RenderContext& ctx, Real80 x, Real80 y);           // 11; N + 1 = no escape
std::uint16_t Newton(RenderContext& ctx, Real80 x, Real80 y);          // 12
std::uint16_t NewtonBasis(RenderContext& ctx, Real80 x, Real80 y);     // 16; result = root number
std::uint16_t Spider(RenderContext& ctx, Real80 x, Real80 y);          // 13
std::uint16_t MandelSphere(RenderContext& ctx, Real80 x, Real80 y);    // 14
std::uint16_t MandelDual(RenderContext& ctx, Real80 x, Real80 y);      // 15
std::uint16_t MandelFunction(RenderContext& ctx, Real80 x, Real80 y);  // 17
std::uint16_t LambdaFunction(RenderContext& ctx, Real80 x, Real80 y);  // 18

// Once per drawing: clamps ROOT (specials 1) to 12 and fills rootTable,
// rootCount and captureRadius for it. ROOT below 1 (or NaN) leaves no roots.
void SetUpNewtonBasis(RenderContext& ctx);

}  // namespace vessantor
