#include "platform/dac.hpp"

#include "platform/machine.hpp"

namespace vessantor {

namespace {

// Three data transfers address red, green and blue; then the next register.
void Advance(std::uint8_t& index, std::uint8_t& step) {
    if (++step == 3) {
        step = 0;
        ++index;  // wraps from 255 to 0 as the hardware does
    }
}

}  // namespace

void DacPortOut(Machine& machine, std::uint16_t port, std::uint8_t value) {
    DacState& dac = machine.video.dac;
    switch (port) {
        case kDacReadIndexPort:
            dac.readIndex = value;
            dac.readStep = 0;
            break;
        case kDacWriteIndexPort:
            dac.writeIndex = value;
            dac.writeStep = 0;
            break;
        case kDacDataPort:
            dac.rgb[dac.writeIndex * 3u + dac.writeStep] = value & 63;
            ++machine.video.screenWrites;
            Advance(dac.writeIndex, dac.writeStep);
            break;
        default: break;
    }
}

std::uint8_t DacPortIn(Machine& machine, std::uint16_t port) {
    DacState& dac = machine.video.dac;
    switch (port) {
        case kDacWriteIndexPort: return dac.writeIndex;
        case kDacDataPort: {
            const std::uint8_t v = dac.rgb[dac.readIndex * 3u + dac.readStep];
            Advance(dac.readIndex, dac.readStep);
            return v;
        }
        default: return 0xFF;  // an unconnected port reads all ones
    }
}

}  // namespace vessantor
