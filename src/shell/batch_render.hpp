#pragma once
// The unattended render: `vessantor NAME [/DEMO]` loads NAME.VSR, draws it
// (continuing NAME.PCX when there is one) and saves both again.
#include <string>
#include <string_view>

#include "shell/program.hpp"

namespace vessantor {

// The name part of a command-line argument: after the last '\', ':' or '/',
// up to the first '.', at most 8 characters.
std::string BatchBaseName(std::string_view argument);

// Runs the batch render over program.options.arguments and gives the
// process's exit status: 0 done (also after an Esc, with the partial picture
// saved), 1 for the two failures the program always reported on standard
// output, 2 for a failure after the parameters were loaded (mode, picture,
// saving), which is written to standard error as the error box would say it.
int RunBatch(Program& program);

}  // namespace vessantor
