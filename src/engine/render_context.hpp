#pragma once
// The working state that a render pass and the formulas share. Each worker of
// a pass has its own copy, so a formula may touch nothing but its context and
// its arguments.
#include <array>
#include <cstdint>

#include "engine/complex.hpp"
#include "engine/real80.hpp"

namespace vessantor {

struct RenderContext;

// A formula: the plane point (x, y) in, the iteration result out; it leaves
// its final iterate in lastZ.
using FormulaFn = std::uint16_t (*)(RenderContext& ctx, Real80 x, Real80 y);

using Matrix3 = std::array<std::array<Real80, 3>, 3>;  // row-major

// Ways to the same bits in less time: exact cycle detection in the formulas'
// loops, and the two-pixel kernel of the coprocessor MANDELBROT and JULIA in
// the Normal pass. Always on for users; tests and benchmarks turn them off to
// compare pictures and times with the plain loops.
struct Shortcuts {
    bool cycles = true;
    bool twoPixel = true;
};

struct RenderContext {
    FormulaFn formula = nullptr;
    FormulaFn innerFormula = nullptr;
    std::uint16_t iterationLimit = 0;
    Real80 bailoutValue = 0;
    Real80 logBailout = 0;
    std::array<Real80, 4> specials{};  // specials 1..4 at index 0..3
    std::uint16_t iterationCount = 0;
    Complex lastZ;
    Real80 pointX = 0;
    Real80 pointY = 0;
    std::array<Complex, 12> rootTable{};
    std::uint8_t rootCount = 0;  // NEWTONBASIS roots in rootTable, 0..12
    Real80 captureRadius = 0;
    Matrix3 rotX{};
    Matrix3 rotY{};
    bool hasCoprocessor = true;
    Shortcuts shortcuts;
    std::uint8_t lastKey = 0;
};

}  // namespace vessantor
