#pragma once
// Time of day and the BIOS tick counter of the emulated PC, from the host's
// local time (or from the machine's fixed clock, which tests and scripts set
// and advance).
#include <cstdint>

#include "platform/machine.hpp"

namespace vessantor {

struct DosTime {
    std::uint8_t hours = 0;       // CH
    std::uint8_t minutes = 0;     // CL
    std::uint8_t seconds = 0;     // DH
    std::uint8_t hundredths = 0;  // DL
};

inline constexpr std::uint32_t kHundredthsPerDay = 8640000;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;  // the BIOS count at midnight, about 18.2 Hz

// INT 21h AH=2Ch.
DosTime DosGetTime(Machine& machine);
// The time of day in seconds since midnight, with hundredths (a Real80).
long double ClockSeconds(Machine& machine);
// The 32-bit count at 0040h:006Ch: ticks since midnight. Each read is a poll
// of the host, so a loop that waits for the next tick lets the host breathe
// (and lets a script's fixed clock move on).
std::uint32_t BiosTickCount(Machine& machine);
// A timed pause, through the host when there is one.
void PauseMilliseconds(Machine& machine, unsigned milliseconds);

// Tests and scripts: stop the clock at a time of day and move it on.
void FixClock(Machine& machine, DosTime time);
void AdvanceClock(Machine& machine, std::uint32_t hundredths);

}  // namespace vessantor
