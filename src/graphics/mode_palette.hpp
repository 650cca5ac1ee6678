#pragma once
// The colours a 256-colour mode starts with: what the palette indices of a
// picture drawn in that mode show, for files that carry the colours (posters,
// videos).
#include <cstdint>

#include "graphics/palette.hpp"

namespace vessantor {

// The DAC palette of the 256-colour mode whose screen ends at column `right`
// and row `bottom`; the smallest 256-colour mode's when no mode has that
// size.
Palette ModePalette(std::uint16_t right, std::uint16_t bottom);

}  // namespace vessantor
