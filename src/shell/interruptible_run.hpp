#pragma once
// Ctrl-C during a long unattended run. In the batch render and a poster it
// acts as Esc: the pass stops after the rows in flight and what is done is
// kept; a video looks at the flag itself. A second Ctrl-C ends the program at
// once without writing anything.
#include <signal.h>

#include <atomic>

#include "platform/machine.hpp"

namespace vessantor {

// Ctrl-C while one lives: the first is only noted, for the run to stop in
// its own way; a second ends the program at once with status 130, removing
// the program's own temporary files.
class CtrlCScope {
public:
    CtrlCScope();
    ~CtrlCScope();
    CtrlCScope(const CtrlCScope&) = delete;
    CtrlCScope& operator=(const CtrlCScope&) = delete;

    // Set by the first Ctrl-C; threads doing the run's work may look at it.
    const std::atomic<bool>& Pressed() const;

private:
    struct sigaction previous_ {};
};

class InterruptibleRun : public InputHost {
public:
    explicit InterruptibleRun(Machine& machine);
    ~InterruptibleRun() override;
    InterruptibleRun(const InterruptibleRun&) = delete;
    InterruptibleRun& operator=(const InterruptibleRun&) = delete;

    // True once Ctrl-C was pressed during the run.
    bool Interrupted() const;

    void Poll(const PollInfo& info) override;
    void WaitForInput() override;
    void Pause(unsigned milliseconds) override;

private:
    Machine& machine_;
    InputHost* inner_;
    CtrlCScope ctrlC_;
    bool escapeSent_ = false;
};

}  // namespace vessantor
