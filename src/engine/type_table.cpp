/*
 * Keeps the starting view, bailout and default parameters of the built-in formulas in one constant
 * table and hands out single rows by their one-based number. The number is checked before it
 * becomes an index, and the caller gets a reference into the table itself, not a copy.
 */
#include "engine/type_table.hpp"

#include <stdexcept>

namespace vessantor {

namespace {

constexpr std::string_view kNone = "";
// Four letters and six blanks make the 10 characters; a new label needs the same padding.
constexpr std::string_view kReal = "REAL      ";
constexpr std::string_view kImaginary = "IMAGINARY ";
constexpr std::string_view kPower = "POWER     ";
constexpr std::string_view kRoot = "ROOT      ";

// Position is the type number: JULIA stands fifth, so it is type 5, and inserting a row higher up
// would renumber it. Names and values pair by index, so POWER is parameter 0 for MANDEL-POWER but
// 2 for JULIA-POWER. Raising kFractalTypeCount without adding a row still compiles and leaves an
// empty last row.
const std::array<FractalTypeRow, kFractalTypeCount> kRows = {{
    {"MANDELBROT", 4, -2, -1.5L, 1, 1.5L, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"MANDEL-BIO", 64, -2, -1.5L, 1, 1.5L, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"MANDEL-POWER", 4, -2, -1.5L, 1, 1.5L, {kPower, kNone, kNone, kNone}, {2, 0, 0, 0}},
    {"MANDEL-BIO-POWER", 64, -2, -1.5L, 1, 1.5L, {kPower, kNone, kNone, kNone}, {2, 0, 0, 0}},
    {"JULIA", 4, -2, -2, 2, 2, {kReal, kImaginary, kNone, kNone}, {0.325L, -0.043L, 0, 0}},
    {"JULIA-BIO", 64, -2, -2, 2, 2, {kReal, kImaginary, kNone, kNone}, {0.325L, -0.043L, 0, 0}},
    {"JULIA-POWER", 4, -2, -2, 2, 2, {kReal, kImaginary, kPower, kNone}, {0.325L, -0.043L, 2, 0}},
    {"JULIA-BIO-POWER", 64, -2, -2, 2, 2, {kReal, kImaginary, kPower, kNone}, {0.325L, -0.043L, 2, 0}},
    {"SKAT", 4, -2.5L, -2.5L, 2.5L, 2.5L, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"HALFCHAOS", 4, -2, -2, 2, 2, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"CHAOS", 100, -3, -3, 3, 3, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"NEWTON", 4, -2, -2, 2, 2, {kRoot, kNone, kNone, kNone}, {4, 0, 0, 0}},
    {"SPIDER", 4, -2, -1.5L, 1, 1.5L, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"MANDEL-SPHERE", 4, -1, -1, 1, 1, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"MANDEL-DUAL", 4, -1, -1, 1, 1, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"NEWTONBASIS", 4, -2, -2, 2, 2, {kRoot, kNone, kNone, kNone}, {4, 0, 0, 0}},
    {"MANDELFUNCTION", 4, -2, -2, 2, 2, {kNone, kNone, kNone, kNone}, {0, 0, 0, 0}},
    {"LAMBDAFUNCTION", 4, -3, -3, 3, 3, {kReal, kImaginary, kNone, kNone}, {0.4L, 1, 0, 0}},
}};

}  // namespace

const FractalTypeRow& FractalTypeTable(std::uint16_t type) {
    // Zero is refused as well as 19 and up; otherwise it would give index -1 below.
    if (!IsCatalogueType(type)) throw std::out_of_range("fractal type outside the catalogue");
    // Types 1..18 map to indexes 0..17.
    return kRows[type - 1];
}

}  // namespace vessantor
