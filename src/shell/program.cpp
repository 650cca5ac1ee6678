/*
 * Sets up the state that lasts for one run, finds the number for automatic file names and times
 * drawings.
 */
#include "shell/program.hpp"

#include <cstdio>

#include "host/host_path.hpp"
#include "platform/clock.hpp"
#include "platform/dos.hpp"

namespace vessantor {

// The machine is held by reference and must outlive the program; the options are copied.
Program::Program(Machine& m, const HostOptions& hostOptions)
    : machine(m), options(hostOptions), device(m) {
    drawOptions.threads = options.threads;
}

std::string NumberedName(std::uint16_t number) {
    char digits[8];
    // The remainder keeps the number to three digits: 7 gives QUMVA007, but 1000 gives QUMVA000.
    std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(number % 1000u));
    return std::string("QUMVA") + digits;
}

std::uint16_t FindNextFileNumber(Machine&) {
    std::uint16_t last = 0;
    for (std::uint16_t n = 1; n <= 999; ++n) {
        // With 001, 002 and 004 taken, the search stops at 003 and the result is 3. Only .VSR
        // names count here.
        if (!NameTaken(NumberedName(n) + ".VSR")) break;
        last = n;
    }
    return static_cast<std::uint16_t>(last + 1);
}

void StartUp(Program& program) {
    ShellState& state = program.state;
    state.startDirectory = CurrentDirectory();
    state.drawStart = 0;
    state.drawEnd = 0;
    state.nextFileNumber = FindNextFileNumber(program.machine);
    state.videoMemoryKB = program.device.LargestModeKB();
    program.device.LeaveGraphics();
}

void TimedDraw(Program& program, const DrawOptions& options) {
    program.state.drawStart = ClockSeconds(program.machine);
    Draw(program.engine, program.device, program.machine, options);
    program.state.drawEnd = ClockSeconds(program.machine);
}

}  // namespace vessantor
