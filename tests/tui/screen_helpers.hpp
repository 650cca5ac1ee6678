#pragma once
// Test helpers: the text screen as 25 readable strings, and a scripted input
// host that plays mouse states and keys after a number of polls.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/mouse.hpp"

namespace vessantor::test {

// Row r (1-based) is element r - 1; characters above 126 stay as bytes.
inline std::vector<std::string> ScreenLines(const Machine& machine) {
    std::vector<std::string> lines;
    for (int row = 1; row <= kTextRows; ++row) {
        std::string line;
        for (int column = 1; column <= kTextColumns; ++column) line += static_cast<char>(machine.video.text.Char(column, row));
        lines.push_back(line);
    }
    return lines;
}

// The characters of row `row` from `column` on, `length` of them.
inline std::string ScreenText(const Machine& machine, int column, int row, int length) {
    return ScreenLines(machine)[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1),
                                                                         static_cast<std::size_t>(length));
}

inline std::uint8_t AttrAt(const Machine& machine, int column, int row) { return machine.video.text.Attr(column, row); }
inline std::uint8_t Fore(const Machine& machine, int column, int row) { return AttrAt(machine, column, row) & 0x0F; }
inline std::uint8_t Back(const Machine& machine, int column, int row) { return (AttrAt(machine, column, row) >> 4) & 7; }

// Fills the screen with a pattern, so that restores can be checked.
inline void FillScreen(Machine& machine) {
    for (int row = 1; row <= kTextRows; ++row)
        for (int column = 1; column <= kTextColumns; ++column) {
            machine.video.text.Char(column, row) = static_cast<std::uint8_t>('a' + (column + row) % 26);
            machine.video.text.Attr(column, row) = static_cast<std::uint8_t>((column * 7 + row) & 0x7F);
        }
}

// Each step: after `polls` further keyboard polls, put the mouse at the cell
// (or release it) and push the keys. Steps move on only at keyboard polls,
// so the three mouse status reads of one busy-loop pass see one state. When
// the script is done the input counts as exhausted.
struct ScriptStep {
    int polls = 0;
    int column = 0;  // 0: leave the mouse as it is
    int row = 0;
    std::uint8_t buttons = 0;
    std::vector<KeyStroke> keys;
};

class ScriptHost : public InputHost {
public:
    ScriptHost(Machine& machine, std::deque<ScriptStep> steps) : machine_(machine), steps_(std::move(steps)) {
        machine_.input.host = this;
    }
    ~ScriptHost() override { machine_.input.host = nullptr; }

    void Poll(const PollInfo& info) override {
        ++polls;
        if (info.source != PollSource::Keyboard) return;
        if (steps_.empty()) {
            if (!machine_.input.keys.empty()) return;
            SetMouseState(machine_, machine_.input.mouse.x, machine_.input.mouse.y, 0);
            MarkInputExhausted(machine_);
            return;
        }
        if (steps_.front().polls-- > 0) return;
        const ScriptStep step = steps_.front();
        steps_.pop_front();
        if (step.column != 0) SetMouseToCell(machine_, step.column, step.row, step.buttons);
        for (const KeyStroke& k : step.keys) PushKey(machine_, k.ascii, k.scan);
    }
    void WaitForInput() override {
        while (!steps_.empty() && machine_.input.keys.empty()) Poll(PollInfo{});
        if (machine_.input.keys.empty()) MarkInputExhausted(machine_);
    }
    void Pause(unsigned milliseconds) override { paused += milliseconds; }

    int polls = 0;
    unsigned paused = 0;

private:
    Machine& machine_;
    std::deque<ScriptStep> steps_;
};

inline ScriptStep Click(int column, int row, std::uint8_t buttons = mouse_button::kLeft) {
    return ScriptStep{1, column, row, buttons, {}};
}
inline ScriptStep Release() { return ScriptStep{1, 1, 25, 0, {}}; }

}  // namespace vessantor::test
