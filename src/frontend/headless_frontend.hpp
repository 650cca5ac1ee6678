#pragma once
// The frontend without a window: batch runs, key scripts, tests. Input comes
// from a key script (or nowhere); the screens are written to files at the
// end. A program that waits for input the script cannot give ends the run.
#include <functional>
#include <optional>
#include <string>

#include "frontend/dumps.hpp"
#include "frontend/frontend.hpp"
#include "frontend/script_feeder.hpp"

namespace vessantor {

class HeadlessFrontend : public Frontend {
public:
    // `font` draws the screen picture (options.screenPng); without one none
    // is written.
    HeadlessFrontend(Machine& machine, std::optional<KeyScript> script, const FrontendOptions& options,
                     std::optional<VgaFont> font = std::nullopt);

    void Poll(const PollInfo& info) override;
    void WaitForInput() override;
    void Pause(unsigned milliseconds) override;  // no real sleep: nobody is watching
    void Present() override;
    void Close() override;

    // Called once when the program waits for input that will never come,
    // with the message for the user. Unset: the dumps are written, the
    // message goes to standard error and the process ends with status 3.
    // When it returns, the input counts as exhausted and the program backs
    // out as from Esc.
    std::function<void(const std::string& message)> onRunOut;

    // Keyboard and clock polls in a row with the script spent, after which a
    // program that polls only those counts as waiting (a drawing polls once a
    // scan line, far fewer times than this).
    static constexpr long kDryKeyboardPolls = 10'000'000;
    static constexpr int kRunOutStatus = 3;
    // The count in use: a harness that runs the program many times a second
    // gives up on a keyboard-only busy loop much sooner.
    long dryKeyboardPollLimit = kDryKeyboardPolls;

private:
    bool Spent() const;
    void RunOut();

    Machine& machine_;
    std::optional<ScriptFeeder> feeder_;
    ExitDumps dumps_;
    long dryKeyboardPolls_ = 0;
    bool ranOut_ = false;
};

}  // namespace vessantor
