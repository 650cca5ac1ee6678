// The DAC: whole palettes through the BIOS block calls, single registers
// through the ports (colour cycling rewrites up to 255 of them per step).
#include "graphics/graphics_device.hpp"
#include "platform/bios_video.hpp"
#include "platform/dac.hpp"

namespace vessantor {

void GraphicsDevice::GetPalette(Palette& pal) { BiosGetDacBlock(machine_, 0, 256, pal); }

void GraphicsDevice::SetPalette(const Palette& pal) { BiosSetDacBlock(machine_, 0, 256, pal); }

void GraphicsDevice::SetDacColour(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    DacPortOut(machine_, kDacWriteIndexPort, index);
    DacPortOut(machine_, kDacDataPort, red);
    DacPortOut(machine_, kDacDataPort, green);
    DacPortOut(machine_, kDacDataPort, blue);
}

void GraphicsDevice::GetDacColour(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    DacPortOut(machine_, kDacReadIndexPort, index);
    red = DacPortIn(machine_, kDacDataPort);
    green = DacPortIn(machine_, kDacDataPort);
    blue = DacPortIn(machine_, kDacDataPort);
}

void GraphicsDevice::SumToGrey(std::uint16_t first, std::uint16_t count) { BiosSumToGrey(machine_, first, count); }

}  // namespace vessantor
