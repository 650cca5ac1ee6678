#pragma once
// The Linux options in front of the program's own arguments, in the GNU
// style: --threads=4 or --threads 4, -h, -- ends the options.
#include <string>
#include <vector>

#include "shell/program.hpp"

namespace vessantor {

// Words that do not start with '-' (NAME, /DEMO, and everything after "--")
// are the program's own arguments, in their order. False with a message
// naming the option for an unknown option, a missing value or a bad one.
bool ParseCommandLine(int argc, char** argv, HostOptions& options, std::string& error);

// The help text, its option lines made from the parser's own table.
std::string UsageText();

// "vessantor 2.00"
std::string VersionText();

// Every option's names as the parser knows them ("-h", "--help", ...), the
// poster subcommand's included, each once.
std::vector<std::string> OptionNames();

}  // namespace vessantor
