#pragma once
// The coprocessor MANDELBROT and JULIA over a run of points of one row, two
// pixels at a time.
//
// One iteration is a chain of dependent coprocessor operations whose latency
// is several times what the unit can issue, so a single pixel leaves it idle
// most of the time. The kernel advances two independent pixels together in
// x87 registers, each with its own exit, so that the two chains overlap. It
// does the one-pixel loop's operations on the same operands (see
// coprocessor_loops.hpp), so every result and final iterate is the same to
// the last bit; cycle detection runs in both lanes.
#include <cstddef>
#include <cstdint>

#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

// Takes one finished point: its index in the run and the formula's result,
// with ctx.lastZ and ctx.iterationCount as the one-pixel formula leaves them.
// Points finish out of order.
using PointSink = void (*)(void* data, std::size_t index, std::uint16_t result, RenderContext& ctx);

// Computes the points (x[0], y) .. (x[count - 1], y) with the formula of ctx.
using RowFormulaFn = void (*)(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink,
                              void* data);

// The row form of ctx.formula when there is one and the shortcut is on,
// otherwise nullptr: the pass then calls the formula pixel by pixel.
RowFormulaFn RowFormulaOf(const RenderContext& ctx);

// The row forms themselves, whatever the shortcut says (for tests and
// benchmarks). The kernel compares with the bailout as a double; with a
// bailout that a double does not hold exactly they go pixel by pixel.
void MandelbrotRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data);
void JuliaRow(RenderContext& ctx, const Real80* x, std::size_t count, Real80 y, PointSink sink, void* data);

}  // namespace vessantor
