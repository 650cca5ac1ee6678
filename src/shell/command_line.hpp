#pragma once
// The Linux options in front of the program's own arguments.
#include <string>

#include "shell/program.hpp"

namespace vessantor {

// Options start with "--"; everything else (NAME, /DEMO) is the program's.
// False with a message for an unknown option or a missing or bad value.
bool ParseCommandLine(int argc, char** argv, HostOptions& options, std::string& error);
std::string UsageText();

}  // namespace vessantor
