#pragma once
// How the emulated PC meets the host: a frontend presents the machine's
// screen and feeds it keys and mouse input. Three implementations: an SDL2
// window and a terminal for people, a headless one for batch runs, scripts
// and tests (the choice between them: frontend/create_frontend).
#include <functional>
#include <memory>
#include <string>

#include "frontend/terminal_picture.hpp"
#include "platform/input_state.hpp"
#include "platform/machine.hpp"

namespace vessantor {

struct FrontendOptions {
    bool headless = false;    // force the headless frontend even with a display
    bool terminal = false;    // use the terminal even with a display
    PictureKind terminalPictures = PictureKind::Auto;  // how a terminal shows graphics modes
    std::string keysFile;     // headless: the key script to feed
    std::string screenDump;   // write the text screen here at exit (UTF-8, 25 lines)
    std::string frameDump;    // write the graphics screen here at exit (PNG)
    std::string screenPng;    // write the text screen here at exit as the window shows it (PNG)
    std::string fontPath;     // the window's 8 x 16 PSF font; empty: console-data's default8x16 (ConsoleFontDirectory)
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

protected:
    // The user ends the program from outside it (the window closed, Ctrl-C):
    // onQuit once, and whatever the program waits in backs out, as from Esc,
    // so that it reaches its end.
    void Quit(Machine& machine);
    bool QuitAsked() const { return quitAsked_; }

private:
    bool quitAsked_ = false;
};

}  // namespace vessantor
