#pragma once
// The emulated PC: one object holding all hardware state. The service
// families (DOS, BIOS video, VESA, DAC, mouse, XMS, keyboard, clock) are free
// functions in their own modules that read and write it; frontends present
// it to people or to tests.
#include <cstdint>
#include <memory>

#include "platform/hardware_profile.hpp"
#include "platform/input_state.hpp"
#include "platform/video_state.hpp"

namespace vessantor {

class Machine {
public:
    explicit Machine(HardwareProfile profile = HardwareProfile{});

    const HardwareProfile& profile() const { return profile_; }

    VideoState video;  // VESA, BIOS video, DAC, text screen, XMS
    InputState input;  // key queue, mouse, clock

private:
    HardwareProfile profile_;
};

}  // namespace vessantor
