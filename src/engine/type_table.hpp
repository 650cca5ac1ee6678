#pragma once
// The built-in catalogue of the 18 fractal types.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/real80.hpp"

namespace vessantor {

struct FractalTypeRow {
    std::string_view name;                     // at most 20 characters
    Real80 bailout;
    Real80 xmin, ymin, xmax, ymax;
    std::array<std::string_view, 4> paramName;  // 10 characters, blank padded; empty = unused
    std::array<Real80, 4> paramValue;
};

inline constexpr std::uint16_t kFractalTypeCount = 18;

// Row 1..18; the row number is the record's fractalType.
const FractalTypeRow& FractalTypeTable(std::uint16_t type);
inline bool IsCatalogueType(std::uint16_t type) { return type >= 1 && type <= kFractalTypeCount; }

}  // namespace vessantor
