/*
 * Derives each reading of the time from one number, the hundredths of a second since midnight. It
 * comes from the machine's fixed clock when that is set, otherwise from the host's local time; DOS
 * time splits it into fields and the BIOS count scales it to ticks. Pauses go to the attached
 * host, or put the thread to sleep when there is none.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <ctime>
#include <thread>

namespace vessantor {

namespace {

std::uint32_t HostHundredthsSinceMidnight() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // A leap second (tm_sec 60) counts as the last second of the minute.
    const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
    const auto wholeSeconds = static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + seconds);
    return wholeSeconds * 100 + static_cast<std::uint32_t>(now.tv_nsec / 10000000);
}

std::uint32_t HundredthsSinceMidnight(const Machine& machine) {
    const ClockState& clock = machine.input.clock;
    return clock.fixed ? clock.hundredths % kHundredthsPerDay : HostHundredthsSinceMidnight();
}

}  // namespace

DosTime DosGetTime(Machine& machine) {
    const std::uint32_t h = HundredthsSinceMidnight(machine);
    DosTime time;
    // For 12:34:56.78 the number is 4529678: / 360000 = 12, / 6000 = 754 and % 60 = 34, and so on
    // down.
    time.hours = static_cast<std::uint8_t>(h / 360000);
    time.minutes = static_cast<std::uint8_t>(h / 6000 % 60);
    time.seconds = static_cast<std::uint8_t>(h / 100 % 60);
    time.hundredths = static_cast<std::uint8_t>(h % 100);
    return time;
}

long double ClockSeconds(Machine& machine) {
    const DosTime time = DosGetTime(machine);
    // The whole seconds go up to 86399: added up in 32 bits, then the
    // hundredths as a fraction.
    const std::int32_t whole = time.hours * 3600 + time.minutes * 60 + time.seconds;
    return static_cast<long double>(whole) + static_cast<long double>(time.hundredths) / 100.0L;
}

std::uint32_t BiosTickCount(Machine& machine) {
    InputState& input = machine.input;
    // Polled before the clock is read, so time that moves during the poll already counts in this
    // result.
    if (input.host) input.host->Poll(PollInfo{PollSource::Clock, !input.keys.empty() || input.pendingScan});
    // 64 bits because the product below outgrows 32; noon, 4320000, gives 786520 ticks.
    const std::uint64_t h = HundredthsSinceMidnight(machine);
    return static_cast<std::uint32_t>(h * kTicksPerDay / kHundredthsPerDay);
}

void PauseMilliseconds(Machine& machine, unsigned milliseconds) {
    if (machine.input.host) {
        machine.input.host->Pause(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FixClock(Machine& machine, DosTime time) {
    ClockState& clock = machine.input.clock;
    clock.fixed = true;
    // Wraps at a full day, so 24:00:00.00 is stored as 0.
    clock.hundredths = (static_cast<std::uint32_t>(time.hours) * 360000 + time.minutes * 6000u + time.seconds * 100u +
                        time.hundredths) %
                       kHundredthsPerDay;
}

void AdvanceClock(Machine& machine, std::uint32_t hundredths) {
    ClockState& clock = machine.input.clock;
    // The sum is taken in 64 bits so that a large step cannot overflow before the wrap. Readings
    // show the step only while the clock is fixed.
    clock.hundredths = static_cast<std::uint32_t>((static_cast<std::uint64_t>(clock.hundredths) + hundredths) % kHundredthsPerDay);
}

}  // namespace vessantor
