#pragma once
// How the emulated PC meets the host: a frontend presents the machine's
// screen and feeds it keys and mouse input. Two implementations: an SDL2
// window for people and a headless one for batch runs, scripts and tests.
#include <functional>
#include <memory>
#include <string>

#include "platform/input_state.hpp"
#include "platform/machine.hpp"

namespace vessantor {

struct FrontendOptions {
    bool headless = false;    // force the headless frontend even with a display
    std::string keysFile;     // headless: the key script to feed
    std::string screenDump;   // write the text screen here at exit (UTF-8, 25 lines)
    std::string frameDump;    // write the graphics screen here at exit (PNG)
    std::string screenPng;    // write the text screen here at exit as the window shows it (PNG)
    std::string fontPath;     // the window's 8 x 16 PSF font; empty: Debian's default8x16
};

class Frontend : public InputHost {
public:
    // Shows the machine's screen as it is now.
    virtual void Present() = 0;
    // The end of the run: writes the dumps and closes the window. Called once,
    // before the farewell lines go to standard output.
    virtual void Close() = 0;

    // What to do when the user closes the window (End of Program).
    std::function<void()> onQuit;
};

// The SDL window when a display is there and headless is not forced,
// otherwise the headless frontend (always with a key script). Null with a
// message in `error` when the options cannot be honoured: an unreadable or
// invalid key script, a missing text font, no window to be had.
std::unique_ptr<Frontend> CreateFrontend(Machine& machine, const FrontendOptions& options, std::string& error);

}  // namespace vessantor
