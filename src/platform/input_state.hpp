#pragma once
// Input hardware state of the emulated PC: the keyboard buffer, the mouse
// driver's state, the clock source and the hook through which a frontend
// feeds them.
#include <cstdint>
#include <deque>

namespace vessantor {

// Which service a non-blocking poll came from.
enum class PollSource : std::uint8_t { Keyboard, Mouse, Clock };

struct PollInfo {
    PollSource source = PollSource::Keyboard;
    bool keyQueued = false;  // the program already has a key waiting
};

// What a frontend (SDL window, headless script, test) plugs into the machine.
// Every keyboard, mouse and clock read of the program calls into it, so the
// host can pump its events, count polls, sleep a little in busy loops (when
// nothing is queued), or end a script that has run dry.
struct InputHost {
    virtual ~InputHost() = default;
    // A non-blocking poll (key status, mouse status, tick counter).
    virtual void Poll(const PollInfo& info) = 0;
    // A blocking read found the key queue empty: block until input arrives
    // (push it before returning). Returning with the queue still empty makes
    // the read give Esc and marks the input as exhausted.
    virtual void WaitForInput() = 0;
    // A timed pause of the program (the 100 ms after a menu click, the
    // colour-cycling delay). A headless host may skip the real sleep.
    virtual void Pause(unsigned milliseconds);
};

// One entry of the BIOS keyboard buffer: the character and the PC scan code.
// Extended keys (cursor keys, Del, function keys) have character 0 (or E0h
// for the grey keys of the enhanced keyboard).
struct KeyStroke {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
};

// A change of the buttons that the host reported and the program's button
// reads have not shown yet: the buttons down after it, and where.
struct MouseChange {
    std::uint8_t buttons = 0;
    int x = 0;
    int y = 0;
};

struct MouseState {
    int hideCount = 1;         // the pointer shows when it reaches 0; hidden after the reset
    int x = 0;                 // where the pointer is, in driver coordinates: 8 units a text cell
    int y = 0;
    std::uint8_t buttons = 0;  // as the button reads report them: bit 0 left, bit 1 right, bit 2 middle
    // The host's button changes that no button read has reported yet,
    // oldest first; MouseButtons (platform/mouse.hpp) says how they reach
    // the program.
    std::deque<MouseChange> pending;
    // Wheel notches the host reported since the last status call, and what
    // that call reported: negative turned away from the user (up), positive
    // towards the user (down), as the wheel drivers give them in BH.
    int wheel = 0;
    int wheelReported = 0;
    int xMin = 0, xMax = 639;  // range set by functions 7 and 8
    int yMin = 0, yMax = 199;
    std::uint32_t showCalls = 0;  // pointer traffic, for frontends and tests
    std::uint32_t hideCalls = 0;
};

struct ClockState {
    // When set, the time of day comes from `hundredths` (since midnight)
    // instead of the host's local time; tests and scripts advance it.
    bool fixed = false;
    std::uint32_t hundredths = 0;
};

struct InputState {
    std::deque<KeyStroke> keys;
    // The scan code that the next DOS character read owes after an
    // extended key's 0.
    bool pendingScan = false;
    std::uint8_t pendingScanCode = 0;
    // Set when a blocking read found nothing to read (no host, or the host
    // came back empty); cleared by the next pushed key. Busy loops of the
    // text interface back out (as with Esc) while it is set, so a program
    // with nobody at the keyboard never hangs.
    bool exhausted = false;

    MouseState mouse;
    bool mousePresent = false;  // MousePresent: a driver answered the reset at start-up
    bool mouseEnabled = false;  // MouseEnabled: set from start-up on

    ClockState clock;

    // Not owned; null means no host: blocking reads on an empty queue give Esc.
    InputHost* host = nullptr;
};

}  // namespace vessantor
