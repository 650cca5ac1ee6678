/*
 * Plays the mouse driver over one shared MouseState, which the frontend calls fill and the
 * program's reads empty. Pointer moves count at once, but button changes queue in pending until
 * MouseButtons takes them, so a click made between two reads is not lost. While a change waits,
 * MouseX and MouseY give the place where it happened, so a caller that wants the position of a
 * click reads them before MouseButtons. The driver calls do nothing or return 0 when the profile
 * has no mouse.
 */
#include "platform/mouse.hpp"

#include <algorithm>
#include <utility>

namespace vessantor {

namespace {

// The driver's coordinates of the 80 x 25 text screen: 8 a cell.
constexpr int kTextRangeX = 639;
constexpr int kTextRangeY = 199;

bool HasDriver(const Machine& machine) { return machine.profile().mousePresent; }

void PollHost(Machine& machine) {
    InputState& input = machine.input;
    if (input.host) input.host->Poll(PollInfo{PollSource::Mouse, !input.keys.empty() || input.pendingScan});
}

// std::clamp needs each minimum to be no greater than its maximum; MouseSetRange ensures that by
// swapping.
void KeepInRange(MouseState& mouse) {
    mouse.x = std::clamp(mouse.x, mouse.xMin, mouse.xMax);
    mouse.y = std::clamp(mouse.y, mouse.yMin, mouse.yMax);
}

// Stops before a change that would flip a button already flipped in this
// read: a press and its release never fall into one read.
void TakeMouseChanges(MouseState& mouse) {
    // With no button down and 1, 0 waiting, this read takes the 1 and stops, and the next read
    // takes the 0. With 1, 3 waiting, different buttons flip, so one read takes both and reports
    // 3.
    std::uint8_t flipped = 0;
    while (!mouse.pending.empty()) {
        const MouseChange& next = mouse.pending.front();
        const auto flips = static_cast<std::uint8_t>(next.buttons ^ mouse.buttons);
        if ((flips & flipped) != 0) break;
        flipped |= flips;
        // Copied before pop_front, which destroys the entry that next refers to.
        mouse.buttons = next.buttons;
        mouse.pending.pop_front();
    }
}

// The pointer as the status reads see it: where the next waiting change
// happened (kept in the range as it is now), or where the pointer is.
int ReportedX(const MouseState& mouse) {
    return mouse.pending.empty() ? mouse.x : std::clamp(mouse.pending.front().x, mouse.xMin, mouse.xMax);
}

int ReportedY(const MouseState& mouse) {
    return mouse.pending.empty() ? mouse.y : std::clamp(mouse.pending.front().y, mouse.yMin, mouse.yMax);
}

}  // namespace

// Centres the pointer at 320, 100 and hides it, so one MouseShow makes it visible. Buttons,
// waiting changes and wheel notches survive the reset.
std::uint16_t MouseReset(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    MouseState& mouse = machine.input.mouse;
    mouse.hideCount = 1;
    mouse.xMin = 0;
    mouse.xMax = kTextRangeX;
    mouse.yMin = 0;
    mouse.yMax = kTextRangeY;
    mouse.x = (kTextRangeX + 1) / 2;
    mouse.y = (kTextRangeY + 1) / 2;
    return 0xFFFF;
}

void MouseShow(Machine& machine) {
    if (!HasDriver(machine)) return;
    MouseState& mouse = machine.input.mouse;
    ++mouse.showCalls;
    // Stopping at 0 means surplus shows are not saved up: a single MouseHide still hides the
    // pointer. Hides do nest, so two of them need two shows.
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
    MouseState& mouse = machine.input.mouse;
    TakeMouseChanges(mouse);
    // Moves the notches to where MouseWheel finds them. MouseWheel therefore belongs after this
    // call, and the next MouseButtons replaces its value.
    mouse.wheelReported = mouse.wheel;
    mouse.wheel = 0;
    return mouse.buttons;
}

std::uint16_t MouseX(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    PollHost(machine);
    return static_cast<std::uint16_t>(ReportedX(machine.input.mouse));
}

std::uint16_t MouseY(Machine& machine) {
    if (!HasDriver(machine)) return 0;
    PollHost(machine);
    return static_cast<std::uint16_t>(ReportedY(machine.input.mouse));
}

int MouseWheel(const Machine& machine) { return HasDriver(machine) ? machine.input.mouse.wheelReported : 0; }

// Compares with the buttons the caller last saw. It does not poll, so it knows only what the host
// has already delivered.
bool MouseActionWaiting(const Machine& machine, std::uint16_t buttons) {
    if (!HasDriver(machine)) return false;
    const MouseState& mouse = machine.input.mouse;
    return mouse.wheel != 0 || !mouse.pending.empty() || mouse.buttons != buttons;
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

void MouseFollowModeSet(Machine& machine) {
    if (!HasDriver(machine)) return;
    const DisplayMode& mode = machine.video.mode;
    if (mode.kind == DisplayKind::Graphics) {
        // A width of 640 gives the range 0 to 639. The max keeps a zero size from producing a
        // negative upper bound.
        MouseSetRange(machine, 0, 0, std::max<int>(mode.width, 1) - 1, std::max<int>(mode.height, 1) - 1);
    } else {
        MouseSetRange(machine, 0, 0, kTextRangeX, kTextRangeY);
    }
}

void InitInputServices(Machine& machine) {
    machine.input.mousePresent = MouseReset(machine) == 0xFFFF;
    // Set even without a driver; HidePointer and ShowPointer test both flags.
    machine.input.mouseEnabled = true;
}

bool MousePresent(const Machine& machine) { return machine.input.mousePresent; }
bool MouseEnabled(const Machine& machine) { return machine.input.mouseEnabled; }

void HidePointer(Machine& machine) {
    if (MousePresent(machine) && MouseEnabled(machine)) MouseHide(machine);
}

void ShowPointer(Machine& machine) {
    if (MousePresent(machine) && MouseEnabled(machine)) MouseShow(machine);
}

// The frontend's counterpart of MouseSetPos, which works without asking for a driver.
void MoveMousePointer(Machine& machine, int x, int y) {
    MouseState& mouse = machine.input.mouse;
    mouse.x = x;
    mouse.y = y;
    KeepInRange(mouse);
}

void ChangeMouseButtons(Machine& machine, std::uint8_t buttons, bool down) {
    MouseState& mouse = machine.input.mouse;
    // Builds on the newest queued state, not the reported one. With left down (1) still waiting,
    // pressing right must queue 3; starting from the reported 0 would queue 2 and release left.
    const std::uint8_t before = mouse.pending.empty() ? mouse.buttons : mouse.pending.back().buttons;
    const auto after = static_cast<std::uint8_t>(down ? before | buttons : before & ~buttons);
    if (after == before) return;
    // Clicks made while the program reads no mouse (a long drawing) must
    // not pile up without end.
    if (mouse.pending.size() >= kMousePendingChanges) mouse.pending.pop_front();
    // Each entry holds the complete button state, not a difference, so dropping the oldest still
    // leaves the last one correct.
    mouse.pending.push_back(MouseChange{after, mouse.x, mouse.y});
}

void TurnMouseWheel(Machine& machine, int notches) {
    MouseState& mouse = machine.input.mouse;
    // The inner clamp keeps a huge notch count from overflowing the sum; the outer one limits the
    // total between two button reads.
    mouse.wheel = std::clamp(mouse.wheel + std::clamp(notches, -kWheelNotchLimit, kWheelNotchLimit), -kWheelNotchLimit,
                             kWheelNotchLimit);
}

void SetMouseState(Machine& machine, int x, int y, std::uint8_t buttons) {
    MouseState& mouse = machine.input.mouse;
    MoveMousePointer(machine, x, y);
    mouse.buttons = buttons;
    // Changes still waiting would otherwise replace these buttons at the next read.
    mouse.pending.clear();
}

void SetMouseToCell(Machine& machine, int column, int row, std::uint8_t buttons) {
    // Cells count from 1 and the pointer lands in the middle: column 80, row 25 gives 636, 196.
    SetMouseState(machine, (column - 1) * 8 + 4, (row - 1) * 8 + 4, buttons);
}

}  // namespace vessantor
