#include "platform/machine.hpp"

#include "platform/bios_video.hpp"

namespace vessantor {

namespace {

// The emulated card only knows granularities that divide its 64 KiB window.
HardwareProfile Sanitised(HardwareProfile profile) {
    const std::uint16_t g = profile.windowGranularityKB;
    if (g == 0 || g > kWindowBytesKB || kWindowBytesKB % g != 0) profile.windowGranularityKB = kWindowBytesKB;
    return profile;
}

}  // namespace

Machine::Machine(HardwareProfile profile) : profile_(Sanitised(profile)) {
    LoadDefaultVgaPalette(*this);
    xms.installed = profile_.xmsPresent;
    xms.freeKB = profile_.xmsPresent ? profile_.xmsFreeKB : 0;
}

}  // namespace vessantor
