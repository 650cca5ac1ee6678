#pragma once
// The 256-colour palette as the DAC holds it.
#include <array>
#include <cstdint>

namespace vessantor {

// 256 entries in index order, each red, green, blue; values 0..63.
using Palette = std::array<std::uint8_t, 768>;

}  // namespace vessantor
