/*
 * Passes key strokes from the frontend to the program through one queue. The availability checks
 * poll the host and take nothing, while the blocking reads go through TakeKey, which falls back to
 * Esc if waiting brings no key. The DOS read spreads an extended stroke over two calls by keeping
 * its scan code in pendingScan, and the checks count that owed code as input.
 */
#include "platform/keyboard.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kEscScan = 0x01;

bool HasInput(const InputState& input) { return input.pendingScan || !input.keys.empty(); }

void PollHost(InputState& input) {
    if (input.host) input.host->Poll(PollInfo{PollSource::Keyboard, HasInput(input)});
}

// Blocks (through the host) until a key is queued; false when none came.
bool AwaitKey(InputState& input) {
    if (!input.keys.empty()) return true;
    // Asked once, not in a loop: a host that returns without a key ends the wait.
    if (input.host) input.host->WaitForInput();
    if (!input.keys.empty()) return true;
    input.exhausted = true;
    return false;
}

KeyStroke TakeKey(InputState& input) {
    if (!AwaitKey(input)) return KeyStroke{key::kEsc, kEscScan};
    const KeyStroke stroke = input.keys.front();
    input.keys.pop_front();
    return stroke;
}

bool IsExtended(const KeyStroke& stroke) { return stroke.ascii == 0 || stroke.ascii == 0xE0; }

}  // namespace

void PushKey(Machine& machine, std::uint8_t ascii, std::uint8_t scan) {
    machine.input.keys.push_back(KeyStroke{ascii, scan});
    machine.input.exhausted = false;
}

bool TypeKey(Machine& machine, KeyStroke stroke) {
    // Only typed keys meet this limit; PushKey and PushText can queue more.
    if (machine.input.keys.size() >= kKeyBufferStrokes) return false;
    PushKey(machine, stroke.ascii, stroke.scan);
    return true;
}

void PushExtendedKey(Machine& machine, std::uint8_t scan) { PushKey(machine, 0, scan); }

void PushText(Machine& machine, const char* text) {
    // A null text pushes nothing.
    for (; text && *text; ++text) PushKey(machine, static_cast<std::uint8_t>(*text));
}

void FlushKeys(Machine& machine) {
    machine.input.keys.clear();
    // The exhausted flag is left alone, since dropping keys brings no new input.
    machine.input.pendingScan = false;
}

bool InputExhausted(Machine& machine) {
    const InputState& input = machine.input;
    return !HasInput(input) && (input.host == nullptr || input.exhausted);
}

void MarkInputExhausted(Machine& machine) { machine.input.exhausted = true; }

bool ReadFoundNothing(const Machine& machine) { return machine.input.exhausted; }

bool KeyAvailable(Machine& machine) {
    PollHost(machine.input);
    return HasInput(machine.input);
}

std::uint8_t ReadCharDos(Machine& machine) {
    InputState& input = machine.input;
    // The owed code goes out before the queue is looked at, and without waiting: cursor up, pushed
    // as 0 and 72, reads as 0, then 72.
    if (input.pendingScan) {
        input.pendingScan = false;
        return input.pendingScanCode;
    }
    const KeyStroke stroke = TakeKey(input);
    if (!IsExtended(stroke)) return stroke.ascii;
    input.pendingScan = true;
    input.pendingScanCode = stroke.scan;
    return 0;
}

std::uint16_t ReadKeyBios(Machine& machine) {
    // A scan code still owed to the DOS read stays owed: the BIOS read takes
    // the next whole stroke from the buffer, as the real BIOS does.
    const KeyStroke stroke = TakeKey(machine.input);
    // The fallback Esc comes out as 011Bh.
    return static_cast<std::uint16_t>((stroke.scan << 8) | stroke.ascii);
}

bool KeyPressed(Machine& machine) { return KeyAvailable(machine); }

std::uint8_t ReadKey(Machine& machine) { return ReadCharDos(machine); }

}  // namespace vessantor
