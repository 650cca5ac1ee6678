#pragma once
// vsr: show, make and change parameter files from the command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace vessantor::cli {

// Exit statuses of vsr.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsageError = 2;

// args without the program name. Output to out, messages to err.
int RunVsr(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vessantor::cli
