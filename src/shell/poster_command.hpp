#pragma once
// `vessantor poster FILE.VSR --size WxH [--supersample K] [--band K/N]
// [--threads N] [--output FILE]` and `vessantor poster --merge --output
// FILE.png BANDFILE...`: pictures of any size from a parameter file.
#include <string>

#include "shell/program.hpp"

namespace vessantor {

// The file a poster goes to when no --output is given: the record's name
// with ".png", or for band K of N "NAME-K-of-N.band.png", in the current
// directory.
std::string DefaultPosterOutput(const std::string& recordFile, std::uint32_t band, std::uint32_t bands);

// Runs the subcommand; the exit status: 0 done, 2 refused or failed (a
// message on standard error names what), 130 stopped by Ctrl-C with the
// rows done kept for the same command to continue.
int RunPoster(const HostOptions& options);

}  // namespace vessantor
