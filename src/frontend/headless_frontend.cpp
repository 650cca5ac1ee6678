/*
 * Feeds the program from a key script and decides when it is waiting for input that cannot come.
 * Poll and WaitForInput give the script its turn first and go to RunOut once it has nothing left;
 * Poll allows keyboard and clock polls a long grace before that. RunOut either calls onRunOut and
 * lets the program back out, or writes the dumps and ends the process.
 */
#include "frontend/headless_frontend.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/keyboard.hpp"

namespace vessantor {

HeadlessFrontend::HeadlessFrontend(Machine& machine, std::optional<KeyScript> script, const FrontendOptions& options,
                                   std::optional<VgaFont> font)
    : machine_(machine), dumps_(options.screenDump, options.frameDump, options.screenPng, std::move(font)) {
    if (script) feeder_.emplace(std::move(*script));
}

// No script at all counts as a spent one.
bool HeadlessFrontend::Spent() const { return !feeder_ || feeder_->Finished(machine_); }

void HeadlessFrontend::Poll(const PollInfo& info) {
    dumps_.Observe(machine_.video);
    // The feeder acts before Spent() is asked, so the answer already reflects this poll.
    if (feeder_) feeder_->OnPoll(machine_, info.source);
    if (!Spent()) {
        dryKeyboardPolls_ = 0;
        return;
    }
    if (ranOut_) {
        MarkInputExhausted(machine_);
        return;
    }
    // Drawings poll only the keyboard; whoever reads the mouse is waiting
    // for the user, and so is whoever keeps reading the clock (the movie
    // player between its frames).
    if (info.source == PollSource::Mouse) {
        // One mouse poll is enough, while the other sources must exceed the limit: with a limit of
        // 2, the third dry poll in a row runs out.
        RunOut();
    } else if (++dryKeyboardPolls_ > dryKeyboardPollLimit) {
        RunOut();
    }
}

void HeadlessFrontend::WaitForInput() {
    dumps_.Observe(machine_.video);
    if (feeder_ && feeder_->OnWaitForInput(machine_)) return;
    RunOut();
}

void HeadlessFrontend::Pause(unsigned) {}

void HeadlessFrontend::Present() { dumps_.Observe(machine_.video); }

void HeadlessFrontend::Close() { dumps_.Write(machine_.video); }

void HeadlessFrontend::RunOut() {
    if (ranOut_) {
        MarkInputExhausted(machine_);
        return;
    }
    // Set before onRunOut is called, so a wait reached from inside it only marks the input
    // exhausted.
    ranOut_ = true;
    const std::string message =
        feeder_ ? "the key script ran out after line " + std::to_string(feeder_->LastLine()) +
                      " while the program waited for input"
                : "the program waited for input, but a headless run without --keys has none";
    if (onRunOut) {
        onRunOut(message);
        MarkInputExhausted(machine_);
        return;
    }
    // std::exit does not return to a caller that could still call Close, so the dumps are written
    // first.
    dumps_.Write(machine_.video);
    std::fprintf(stderr, "vessantor: %s\n", message.c_str());
    std::fflush(nullptr);
    std::exit(kRunOutStatus);
}

}  // namespace vessantor
