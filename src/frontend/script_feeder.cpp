/*
 * Both entry points feed through FeedNext, which advances next_: OnPoll feeds at most one item,
 * once Taken holds, while OnWaitForInput runs on until a key is buffered.
 */
#include "frontend/script_feeder.hpp"

#include <utility>

#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace vessantor {

ScriptFeeder::ScriptFeeder(KeyScript script) : items_(std::move(script.items)) {}

bool ScriptFeeder::Taken(const Machine& machine) const {
    const InputState& input = machine.input;
    return input.keys.empty() && !input.pendingScan && mouseReadsLeft_ == 0 && waitPolls_ == 0;
}

bool ScriptFeeder::Finished(const Machine& machine) const { return next_ >= items_.size() && Taken(machine); }

// Callers must check next_ against the size first; there is no bounds check here.
void ScriptFeeder::FeedNext(Machine& machine) {
    const ScriptItem& item = items_[next_++];
    lastLine_ = item.line;
    MouseState& mouse = machine.input.mouse;
    switch (item.kind) {
        // A key needs no counter, since the buffer itself shows when it is taken.
        case ScriptItemKind::Key: PushKey(machine, item.key.ascii, item.key.scan); return;
        case ScriptItemKind::Wait: waitPolls_ = item.a; return;
        case ScriptItemKind::MouseMove: SetMouseState(machine, item.a, item.b, mouse.buttons); break;
        case ScriptItemKind::MouseCell: SetMouseToCell(machine, item.a, item.b, mouse.buttons); break;
        case ScriptItemKind::Press: mouse.buttons = static_cast<std::uint8_t>(mouse.buttons | item.buttons); break;
        case ScriptItemKind::Release: mouse.buttons = static_cast<std::uint8_t>(mouse.buttons & ~item.buttons); break;
        case ScriptItemKind::Wheel: TurnMouseWheel(machine, item.a); break;
    }
    mouseReadsLeft_ = kMouseReadsPerItem;
}

void ScriptFeeder::OnPoll(Machine& machine, PollSource source) {
    const bool counts = source != PollSource::Clock;
    // With `wait 2` the poll that feeds it is not counted: the next two counted polls bring it to
    // 0, and the one after feeds.
    if (waitPolls_ > 0) {
        if (counts) --waitPolls_;
        return;
    }
    if (next_ < items_.size() && Taken(machine)) FeedNext(machine);
    // The mouse poll that feeds an item is also its first read, so 3 drops to 2 at once.
    if (source == PollSource::Mouse && mouseReadsLeft_ > 0) --mouseReadsLeft_;
}

bool ScriptFeeder::OnWaitForInput(Machine& machine) {
    waitPolls_ = 0;
    mouseReadsLeft_ = 0;
    while (next_ < items_.size() && machine.input.keys.empty()) {
        FeedNext(machine);
        // Cleared after each item so that none left over delays later polls.
        waitPolls_ = 0;
        mouseReadsLeft_ = 0;
    }
    return !machine.input.keys.empty();
}

}  // namespace vessantor
