#pragma once
// vsr's reading and writing of parameter files: the file named exactly as
// given (a Unix tool's way, not the program's case-blind DOS names), and a
// failure told as the reason a Unix tool gives.
#include <string>

#include "engine/params.hpp"

namespace vessantor::cli {

// Empty on success; otherwise why not, such as "No such file or directory"
// or "not a parameter file: 27150 bytes, a parameter file has 500". The
// record changes only on success.
std::string ReadRecordFile(const std::string& path, FractalParams& params);

// Empty on success; otherwise why not. The file that was there stays as it
// was on any failure; a symbolic link to a missing file is refused rather
// than followed to wherever it points.
std::string WriteRecordFile(const std::string& path, const FractalParams& params);

}  // namespace vessantor::cli
