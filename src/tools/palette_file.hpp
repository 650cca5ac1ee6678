#pragma once
// Colour-map files (".PAL"): 768 bytes, the 256 palette entries in index
// order, each red, green, blue as 6-bit DAC values. No header.
#include <cstdint>
#include <string>

#include "graphics/palette.hpp"

namespace vessantor {

class GraphicsDevice;

// Reads the first 768 bytes of the file into `pal`. 0 on success; 1 when the
// file cannot be opened, is not a regular file, is shorter, or holds a value
// above 63 among those bytes (not a colour map), in which case `pal` is
// unchanged. The DAC is not touched. The name is a DOS name.
std::uint8_t LoadPaletteFile(const std::string& fileName, Palette& pal);

// Writes the DAC's 256 colours to the file, replacing it only once the new
// one is complete. 0 on success, 1 on any file error (the old file stays).
std::uint8_t SavePaletteFile(GraphicsDevice& device, const std::string& fileName);

}  // namespace vessantor
