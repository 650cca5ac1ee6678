#pragma once
#include <bitset>
#include <cstdint>

namespace vessantor {

// What the emulated PC has: tests set it per hardware case.
struct HardwareProfile {
    bool vesaPresent = true;
    std::bitset<20> supportedModes = std::bitset<20>().set();  // rows 1..20 of the mode table at bits 0..19
    bool windowAWritable = true;   // false: window A is read-only, window B (at B000h) reads and writes
    std::uint16_t windowGranularityKB = 64;  // the card's window granularity; must divide 64
    bool xmsPresent = true;
    std::uint32_t xmsFreeKB = 16 * 1024;
    bool mousePresent = true;
};

}  // namespace vessantor
