#pragma once
#include <bitset>
#include <cstdint>

namespace vessantor {

// What the emulated PC has: tests set it per hardware case.
struct HardwareProfile {
    bool vesaPresent = true;
    std::bitset<20> supportedModes = std::bitset<20>().set();  // rows 1..20 of the mode table at bits 0..19
    bool windowAWritable = true;
    bool xmsPresent = true;
    std::uint32_t xmsFreeKB = 16 * 1024;
    bool mousePresent = true;
};

}  // namespace vessantor
