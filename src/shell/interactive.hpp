#pragma once
// The interactive program: windows, menu bar, main loop, commands.
#include "frontend/frontend.hpp"
#include "shell/program.hpp"

namespace vessantor {

// Runs the menu loop until End of Program; gives the exit status.
int RunInteractive(Program& program, Frontend& frontend);

}  // namespace vessantor
