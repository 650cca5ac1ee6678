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
#include "platform/xms.hpp"

namespace vessantor {

class Machine {
public:
    // Powers on: text mode 03h, the VGA default palette in the DAC, the XMS
    // driver (when the profile has one) with the profile's free memory.
    explicit Machine(HardwareProfile profile = HardwareProfile{});

    const HardwareProfile& profile() const { return profile_; }

    VideoState video;  // VESA, BIOS video, DAC, text screen
    InputState input;  // key queue, mouse, clock
    XmsState xms;      // extended memory behind the XMS driver

private:
    HardwareProfile profile_;
};

}  // namespace vessantor
