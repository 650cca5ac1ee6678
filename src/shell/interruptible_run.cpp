#include "shell/interruptible_run.hpp"

#include <unistd.h>

#include "host/own_temporaries.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {

namespace {

// A signal can only reach the program through a flag of its own, hence this
// one static. A second Ctrl-C ends the program at once without writing
// anything, and takes its own temporary files (and a pair's lock file) with it.
std::atomic<bool> pressed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");

extern "C" void OnInterrupt(int) {
    if (pressed.load()) {
        if (DeferEndingSignal(SIGINT)) return;
        RemoveRegisteredTemporaries();
        _exit(130);
    }
    pressed.store(true);
}

}  // namespace

CtrlCScope::CtrlCScope() {
    pressed.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
}

CtrlCScope::~CtrlCScope() { ::sigaction(SIGINT, &previous_, nullptr); }

const std::atomic<bool>& CtrlCScope::Pressed() const { return pressed; }

InterruptibleRun::InterruptibleRun(Machine& machine) : machine_(machine), inner_(machine.input.host) {
    machine_.input.host = this;
}

InterruptibleRun::~InterruptibleRun() { machine_.input.host = inner_; }

bool InterruptibleRun::Interrupted() const { return ctrlC_.Pressed().load(); }

void InterruptibleRun::Poll(const PollInfo& info) {
    if (Interrupted() && !escapeSent_) {
        escapeSent_ = true;
        PushKey(machine_, key::kEsc, 0x01);
    }
    if (inner_ != nullptr) inner_->Poll(info);
}

void InterruptibleRun::WaitForInput() {
    if (inner_ != nullptr) inner_->WaitForInput();
}

void InterruptibleRun::Pause(unsigned milliseconds) {
    if (inner_ != nullptr) inner_->Pause(milliseconds);
}

}  // namespace vessantor
