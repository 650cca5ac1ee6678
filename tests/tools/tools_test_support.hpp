#pragma once
// Test helpers for the picture tools: an emulated machine with the graphics
// device in a chosen mode, a picture pattern to damage-check against, and an
// input host that feeds keys and mouse states one at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/graphics_device.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/mouse.hpp"

namespace vessantor::test {

inline HardwareProfile Profile(bool mouse) {
    HardwareProfile profile;
    profile.mousePresent = mouse;
    return profile;
}

// A machine started as the program starts (the mouse reset), in one mode.
struct GraphicsScreen {
    Machine machine;
    GraphicsDevice device{machine};
    GraphicsScreen(std::uint16_t width, std::uint16_t height, std::uint8_t bits, bool mouse = false)
        : machine(Profile(mouse)) {
        InitInputServices(machine);
        EXPECT_EQ(device.SetGraphMode(width - 1, height - 1, bits), ErrorCode::NoError);
    }
    int Width() const { return device.MaxX() + 1; }
    int Height() const { return device.MaxY() + 1; }
    PixelColour At(int x, int y) {
        PixelColour c;
        device.GetPixel(x, y, c);
        return c;
    }
    std::uint8_t Index(int x, int y) { return At(x, y).red; }
};

// A pixel as one number (red in the high byte), for comparisons.
inline std::uint32_t Rgb(const PixelColour& c) {
    return static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
}

// One thing the user does: a key stroke, or the mouse where it is (or moved
// to a position) with these buttons down.
struct InputStep {
    enum class Kind { Key, Mouse, Buttons } kind = Kind::Key;
    KeyStroke key;
    int x = 0;
    int y = 0;
    std::uint8_t buttons = 0;
};

inline InputStep Stroke(std::uint8_t ascii, std::uint8_t scan) { return {InputStep::Kind::Key, {ascii, scan}}; }
inline InputStep Char(char c) { return Stroke(static_cast<std::uint8_t>(c), 0); }
inline InputStep Bios(std::uint16_t code) {
    return Stroke(static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8));
}
inline InputStep MouseAt(int x, int y, std::uint8_t buttons = 0) { return {InputStep::Kind::Mouse, {}, x, y, buttons}; }
inline InputStep Hold(std::uint8_t buttons) { return {InputStep::Kind::Buttons, {}, 0, 0, buttons}; }
inline std::vector<InputStep> Repeat(const InputStep& step, int times) { return std::vector<InputStep>(times, step); }
inline std::vector<InputStep> Then(std::vector<InputStep> a, const std::vector<InputStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each keyboard poll (or blocking read) that finds no key queued takes the
// next step; after the last one the input is exhausted, which the tools
// treat as Esc.
class StepFeeder : public InputHost {
public:
    StepFeeder(Machine& machine, std::vector<InputStep> steps) : machine_(machine), steps_(std::move(steps)) {
        machine_.input.host = this;
    }
    ~StepFeeder() override { machine_.input.host = nullptr; }

    void Poll(const PollInfo& info) override {
        if (info.source == PollSource::Keyboard) Next();
    }
    void WaitForInput() override { Next(); }
    void Pause(unsigned) override {}

    std::size_t Remaining() const { return steps_.size() - next_; }
    std::function<void()> beforeEachStep;  // sees the screen as the program left it

private:
    void Next() {
        if (!machine_.input.keys.empty() || machine_.input.pendingScan) return;
        if (next_ == steps_.size()) {
            MarkInputExhausted(machine_);
            return;
        }
        if (beforeEachStep) beforeEachStep();
        const InputStep& step = steps_[next_++];
        MouseState& mouse = machine_.input.mouse;
        switch (step.kind) {
            case InputStep::Kind::Key: PushKey(machine_, step.key.ascii, step.key.scan); break;
            case InputStep::Kind::Mouse: SetMouseState(machine_, step.x, step.y, step.buttons); break;
            case InputStep::Kind::Buttons: SetMouseState(machine_, mouse.x, mouse.y, step.buttons); break;
        }
    }

    Machine& machine_;
    std::vector<InputStep> steps_;
    std::size_t next_ = 0;
};

}  // namespace vessantor::test
