#pragma once
// BIOS video services of the emulated VGA (INT 10h): mode set and the DAC
// block calls of function 10h.
#include <cstdint>
#include <span>

namespace vessantor {

class Machine;

// AH = 00h, AL = mode: 03h (80 x 25 colour text: cells cleared to blanks on
// light grey) or 13h (320 x 200 x 256 at A000h: video memory cleared, the VGA
// default palette loaded). Bit 7 of AL keeps the memory. Other modes are
// ignored, as a BIOS does with modes it does not know.
void BiosSetMode(Machine& machine, std::uint8_t al);

// AX = 1012h: set DAC registers first .. first + count - 1 from rgb (3 bytes each).
void BiosSetDacBlock(Machine& machine, std::uint16_t first, std::uint16_t count, std::span<const std::uint8_t> rgb);
// AX = 1017h: read DAC registers into rgb.
void BiosGetDacBlock(Machine& machine, std::uint16_t first, std::uint16_t count, std::span<std::uint8_t> rgb);
// AX = 101Bh: replace each register of the range by its grey
// (30% red + 59% green + 11% blue, rounded).
void BiosSumToGrey(Machine& machine, std::uint16_t first, std::uint16_t count);

// The 256 colours a VGA BIOS loads with mode 13h.
void LoadDefaultVgaPalette(Machine& machine);

}  // namespace vessantor
