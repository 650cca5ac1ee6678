#pragma once
// Choosing the formula of a fractal type for one drawing.
#include <cstdint>

#include "engine/render_context.hpp"

namespace vessantor {

// The formula of a catalogue type (1..18), the coprocessor variants of
// MANDELBROT and JULIA when hasCoprocessor; nullptr for any other number.
FormulaFn FormulaForType(std::uint16_t fractalType, bool hasCoprocessor);

// Sets ctx.formula for the type and makes the type's changes to the working
// specials (and the NEWTONBASIS set-up). An unknown type keeps the formula of
// the previous selection, unwrapped from the inversion; before any selection
// that is NotEscapedFormula.
void SelectFormula(RenderContext& ctx, std::uint16_t fractalType);

// With invers = 1 the selected formula moves behind InvertedFormula.
void ApplyInversion(RenderContext& ctx, std::uint8_t invers);

}  // namespace vessantor
