#pragma once
// The interactive program's objects beside the long-lived ones of Program:
// the seven windows, the menu bar and the frontend the screen goes to. Every
// command of the menu gets the session.
#include <optional>

#include "host/psf_font.hpp"
#include "shell/program.hpp"
#include "shell/windows.hpp"
#include "tui/menu_bar.hpp"

namespace vessantor {

class Frontend;

struct Session {
    // Start-up of the menu program: yes/no words, no picture, the windows,
    // the first resolution and depth, no error, no save name, the menu bar.
    // Nothing is drawn yet.
    Session(Program& program, Frontend* frontend);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine& machine() { return program.machine; }
    ShellState& state() { return program.state; }
    FractalEngine& engine() { return program.engine; }
    GraphicsDevice& device() { return program.device; }

    Program& program;
    Frontend* frontend;  // null when nothing presents the screen (tests)
    ShellWindows windows;
    // Built by whoever runs the session (BuildMenuBar): the menus name
    // commands that use the session, so the session cannot build them.
    MenuBar menuBar;
    bool quitRequested = false;  // End of Program was chosen
    bool ended = false;          // QuitProgram has run
    unsigned bells = 0;

    // The 8 x 8 font of the overlays over pictures (help, status), loaded
    // at its first use; null without console-data's font (said once on
    // standard error).
    const GlyphFont* OverlayFont();
    std::optional<GlyphFont> overlayFont;
    bool overlayFontLooked = false;
};

// The bell the program rings after a drawing and a save.
void SoundBell(Session& session);

}  // namespace vessantor
