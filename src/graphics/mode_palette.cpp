#include "graphics/mode_palette.hpp"

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {

Palette ModePalette(std::uint16_t right, std::uint16_t bottom) {
    // Only the mode is set: a PC without extended memory, which a new
    // machine would otherwise clear for nothing.
    HardwareProfile profile;
    profile.xmsPresent = false;
    profile.xmsFreeKB = 0;
    Machine machine(profile);
    GraphicsDevice device(machine);
    if (device.SetGraphMode(right, bottom, 8) != ErrorCode::NoError) device.SetGraphMode(319, 199, 8);
    Palette palette{};
    device.GetPalette(palette);
    return palette;
}

}  // namespace vessantor
