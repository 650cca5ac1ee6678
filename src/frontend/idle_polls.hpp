#pragma once
// Tells a program that only waits for the user in a loop from one at work,
// for a frontend that sleeps in the polls of the first: a drawing polls the
// keyboard after every row and colour cycling after every step, often many
// more times a frame than an idle loop, but they write to the screen (the
// frame buffer or the DAC) between their polls.
#include <cstdint>

#include "platform/input_state.hpp"
#include "platform/machine.hpp"

namespace vessantor {

class IdlePolls {
public:
    // Polls within one frame after which a loop that writes nothing and has
    // no key waiting counts as idle.
    static constexpr int kBusyPollsPerFrame = 128;

    // One poll of the program: true when it comes from a loop that only
    // waits, so that the frontend may sleep in it until an event arrives or
    // its next frame is due.
    bool Idle(const Machine& machine, const PollInfo& info) {
        const std::uint64_t writes = machine.video.screenWrites + machine.video.modeSets;
        const bool working = writes != writesAtLastPoll_;
        writesAtLastPoll_ = writes;
        if (working || info.keyQueued || !machine.input.keys.empty()) return false;
        return ++polls_ > kBusyPollsPerFrame;
    }
    // A frame was presented: the count starts again.
    void NewFrame() { polls_ = 0; }

private:
    std::uint64_t writesAtLastPoll_ = 0;
    int polls_ = 0;
};

}  // namespace vessantor
