/*
 * Turns a type number into the function pointer kept in ctx.formula. SelectFormula looks the type
 * up, adjusts the working specials and stores the pointer; ApplyInversion then moves it to
 * innerFormula behind the wrapper. The order matters: a selection made after the wrapping would
 * overwrite the wrapper.
 */
#include "engine/formula_select.hpp"

#include <array>

#include "engine/formulas_further.hpp"
#include "engine/formulas_mandel_julia.hpp"
#include "engine/type_table.hpp"

namespace vessantor {

namespace {

// Indexed by fractalType - 1; MANDELBROT and JULIA are chosen separately.
constexpr std::array<FormulaFn, kFractalTypeCount> kFormulaByType = {
    MandelbrotCoprocessor,  // 1, replaced below without a coprocessor
    MandelBio,              // 2 MANDEL-BIO
    MandelPower,            // 3 MANDEL-POWER
    MandelBio,              // 4 MANDEL-BIO-POWER
    JuliaCoprocessor,       // 5, replaced below without a coprocessor
    JuliaBio,               // 6 JULIA-BIO
    JuliaPower,             // 7 JULIA-POWER
    JuliaBio,               // 8 JULIA-BIO-POWER
    Skat,                   // 9
    HalfChaos,              // 10
    Chaos,                  // 11
    Newton,                 // 12
    Spider,                 // 13
    MandelSphere,           // 14
    MandelDual,             // 15
    NewtonBasis,            // 16
    MandelFunction,         // 17
    LambdaFunction,         // 18
};

inline constexpr std::uint16_t kMandelbrot = 1;
inline constexpr std::uint16_t kMandelBio = 2;
inline constexpr std::uint16_t kJulia = 5;
inline constexpr std::uint16_t kJuliaBio = 6;
inline constexpr std::uint16_t kNewtonBasis = 16;

// The BIO types without "POWER" share the formula of their POWER sibling
// with the exponent forced to 2.
void ApplyTypeSpecials(RenderContext& ctx, std::uint16_t fractalType) {
    // The exponent sits in specials[0] for type 2 but in specials[2] for type 6; types 4 and 8 run
    // the same functions with the exponent left alone.
    if (fractalType == kMandelBio) ctx.specials[0] = 2.0L;
    if (fractalType == kJuliaBio) ctx.specials[2] = 2.0L;
    if (fractalType == kNewtonBasis) SetUpNewtonBasis(ctx);
}

// After an inverted drawing ctx.formula holds the wrapper, so the selection is read from
// innerFormula. The wrapper itself is never returned, or ApplyInversion would store it as its own
// inner formula.
FormulaFn PreviousSelection(const RenderContext& ctx) {
    FormulaFn previous = ctx.formula == InvertedFormula ? ctx.innerFormula : ctx.formula;
    if (previous == nullptr || previous == InvertedFormula) return NotEscapedFormula;
    return previous;
}

}  // namespace

FormulaFn FormulaForType(std::uint16_t fractalType, bool hasCoprocessor) {
    if (!IsCatalogueType(fractalType)) return nullptr;
    if (!hasCoprocessor && fractalType == kMandelbrot) return MandelbrotGeneric;
    if (!hasCoprocessor && fractalType == kJulia) return JuliaGeneric;
    // The catalogue check above keeps the index in range: type 18 reads entry 17, while type 0
    // would wrap around to a huge index.
    return kFormulaByType[fractalType - 1u];
}

void SelectFormula(RenderContext& ctx, std::uint16_t fractalType) {
    FormulaFn chosen = FormulaForType(fractalType, ctx.hasCoprocessor);
    if (chosen == nullptr) {
        ctx.formula = PreviousSelection(ctx);
        return;
    }
    ApplyTypeSpecials(ctx, fractalType);
    ctx.formula = chosen;
}

void ApplyInversion(RenderContext& ctx, std::uint8_t invers) {
    // Any value but 1, not just 0, leaves the formula unwrapped.
    if (invers != 1) return;
    ctx.innerFormula = ctx.formula;
    ctx.formula = InvertedFormula;
}

}  // namespace vessantor
