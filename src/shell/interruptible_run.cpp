#include "shell/interruptible_run.hpp"

#include <unistd.h>

#include "host/own_temporaries.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {

namespace {

// A signal can only reach the program through a flag of its own, hence this
// one static. A second Ctrl-C ends the program at once without writing
// anything, and takes its own temporary files (and a pair's lock file) with it.
volatile sig_atomic_t interruptCount = 0;

extern "C" void OnInterrupt(int) {
    if (interruptCount > 0) {
        if (DeferEndingSignal(SIGINT)) return;
        RemoveRegisteredTemporaries();
        _exit(130);
    }
    interruptCount = 1;
}

}  // namespace

InterruptibleRun::InterruptibleRun(Machine& machine) : machine_(machine), inner_(machine.input.host) {
    interruptCount = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
    machine_.input.host = this;
}

InterruptibleRun::~InterruptibleRun() {
    machine_.input.host = inner_;
    ::sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptibleRun::Interrupted() const { return interruptCount > 0; }

void InterruptibleRun::Poll(const PollInfo& info) {
    if (interruptCount > 0 && !escapeSent_) {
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
