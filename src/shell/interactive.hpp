#pragma once
// The interactive program: windows, menu bar, main loop, commands.
#include "frontend/frontend.hpp"
#include "shell/program.hpp"

namespace vessantor {

struct Session;

// Runs the menu loop until End of Program (or Esc at the bar); gives the
// exit status. Closing the frontend's window ends the program the same way,
// from wherever it is, with std::exit(0).
int RunInteractive(Program& program, Frontend& frontend);
// The same with no frontend at all (tests): nothing is presented and
// nothing can close a window.
int RunInteractive(Program& program);

// The menu loop on a session whose main screen is shown; ends with
// QuitProgram and gives its status.
int RunMainLoop(Session& session);

// The orderly end: the frontend closes (writing its dumps while the screen
// still shows what the user last saw), the windows close, text mode in
// light grey on black, the farewell lines on standard output, back to the
// start directory. Gives the exit status 0; a second call does nothing.
int QuitProgram(Session& session);

}  // namespace vessantor
