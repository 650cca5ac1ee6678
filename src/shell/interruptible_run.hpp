#pragma once
// Ctrl-C during a long unattended run (the batch render, a poster) acts as
// Esc: the pass stops after the rows in flight and what is done is kept. A
// second Ctrl-C ends the program at once without writing anything.
#include <signal.h>

#include "platform/machine.hpp"

namespace vessantor {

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
    struct sigaction previous_ {};
    bool escapeSent_ = false;
};

}  // namespace vessantor
