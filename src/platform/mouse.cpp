#include "platform/mouse.hpp"

#include <algorithm>
#include <utility>

namespace vessantor {

namespace {

bool HasDriver(const Machine& machine) { return machine.profile().mousePresent; }

void PollHost(Machine& machine) {
    InputState& input = machine.input;
    if (input.host) input.host->Poll(PollInfo{PollSource::Mouse, !input.keys.empty() || input.pendingScan});
}

void KeepInRange(MouseState& mouse) {
    mouse.x = std::clamp(mouse.x, mouse.xMin, mouse.xMax);
    mouse.y = std::clamp(mouse.y, mouse.yMin, mouse.yMax);
}

}  // namespace

std::uint16_t MouseReset(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    MouseState& mouse = machine.input.mouse;
    mouse.hideCount = 1;
    mouse.xMin = 0;
    mouse.xMax = 639;
    mouse.yMin = 0;
    mouse.yMax = 199;
    mouse.x = 320;
    mouse.y = 100;
    return 0xFFFF;
}

void MouseShow(Machine& machine) {
    if (!HasDriver(machine)) return;
    MouseState& mouse = machine.input.mouse;
    ++mouse.showCalls;
    if (mouse.hideCount > 0) --mouse.hideCount;
}

void MouseHide(Machine& machine) {
    if (!HasDriver(machine)) return;
    MouseState& mouse = machine.input.mouse;
    ++mouse.hideCalls;
    if (mouse.hideCount < 0x7FFF) ++mouse.hideCount;
}

bool MousePointerVisible(const Machine& machine) { return HasDriver(machine) && machine.input.mouse.hideCount == 0; }

std::uint16_t MouseButtons(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    PollHost(machine);
    return machine.input.mouse.buttons;
}

std::uint16_t MouseX(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    PollHost(machine);
    return static_cast<std::uint16_t>(machine.input.mouse.x);
}

std::uint16_t MouseY(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    PollHost(machine);
    return static_cast<std::uint16_t>(machine.input.mouse.y);
}

void MouseSetPos(Machine& machine, int x, int y) {
    if (!HasDriver(machine)) return;
    MouseState& mouse = machine.input.mouse;
    mouse.x = x;
    mouse.y = y;
    KeepInRange(mouse);
}

void MouseSetRange(Machine& machine, int xmin, int ymin, int xmax, int ymax) {
    if (!HasDriver(machine)) return;
    if (xmin > xmax) std::swap(xmin, xmax);
    if (ymin > ymax) std::swap(ymin, ymax);
    MouseState& mouse = machine.input.mouse;
    mouse.xMin = xmin;
    mouse.xMax = xmax;
    mouse.yMin = ymin;
    mouse.yMax = ymax;
    KeepInRange(mouse);
}

void InitInputServices(Machine& machine) {
    machine.input.mousePresent = MouseReset(machine) == 0xFFFF ? 1 : 0;
    machine.input.mouseEnabled = 1;
}

bool MousePresent(const Machine& machine) { return machine.input.mousePresent == 1; }
bool MouseEnabled(const Machine& machine) { return machine.input.mouseEnabled == 1; }

void HidePointer(Machine& machine) {
    if (MousePresent(machine) && MouseEnabled(machine)) MouseHide(machine);
}

void ShowPointer(Machine& machine) {
    if (MousePresent(machine) && MouseEnabled(machine)) MouseShow(machine);
}

void SetMouseState(Machine& machine, int x, int y, std::uint8_t buttons) {
    MouseState& mouse = machine.input.mouse;
    mouse.x = x;
    mouse.y = y;
    mouse.buttons = buttons;
    KeepInRange(mouse);
}

void SetMouseToCell(Machine& machine, int column, int row, std::uint8_t buttons) {
    SetMouseState(machine, (column - 1) * 8 + 4, (row - 1) * 8 + 4, buttons);
}

}  // namespace vessantor
