#pragma once
// Input hardware state of the emulated PC: the keyboard buffer, the mouse
// driver's state and the hook through which a frontend feeds both.
#include <cstdint>
#include <deque>

namespace vessantor {

// What a frontend (SDL window, headless script, test) plugs into the machine.
// Every keyboard and mouse read of the program calls one of these, so the
// host can pump its events, count polls, or end a script that has run dry.
struct InputHost {
    virtual ~InputHost() = default;
    // A non-blocking poll (key status, mouse status). `keyQueued` tells
    // whether the program already has a key waiting, so a host that finds
    // nothing to do can sleep a little instead of letting a busy loop spin.
    virtual void Poll(bool keyQueued) = 0;
    // A blocking read found the key queue empty: block until input arrives
    // (push it before returning). Returning with the queue still empty makes
    // the read give Esc.
    virtual void WaitForInput() = 0;
};

// One entry of the BIOS keyboard buffer: the character and the PC scan code.
// Extended keys (cursor keys, Del, function keys) have character 0 (or E0h
// for the grey keys of the enhanced keyboard).
struct KeyStroke {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
};

struct MouseState {
    bool driverReset = false;  // the driver has answered function 0
    int hideCount = 1;         // pointer visible when it reaches 0; hidden after the reset
    int x = 0;
    int y = 0;
    std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    int xMin = 0, xMax = 639;  // range set by functions 7 and 8
    int yMin = 0, yMax = 199;
    std::uint32_t showCalls = 0;  // counted so tests can see the pointer traffic
    std::uint32_t hideCalls = 0;
};

struct InputState {
    std::deque<KeyStroke> keys;
    // The second half of an extended key read through DOS: the scan code that
    // the next character read delivers after the 0.
    bool pendingScan = false;
    std::uint8_t pendingScanCode = 0;

    MouseState mouse;
    std::uint8_t mousePresent = 0;  // MousePresent: a driver answered the reset at start-up
    std::uint8_t mouseEnabled = 0;  // MouseEnabled: 1 from start-up on

    // Not owned; null means no host: blocking reads on an empty queue give Esc.
    InputHost* host = nullptr;
    // Clock source for tests: when set, the time of day in hundredths of a
    // second since midnight replaces the host's local time.
    bool clockFixed = false;
    std::uint32_t fixedHundredths = 0;
};

}  // namespace vessantor
