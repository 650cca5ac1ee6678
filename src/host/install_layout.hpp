#pragma once
// Where the program's shared files are. An installed program finds them
// relative to its own executable (PREFIX/bin/vessantor looks in
// PREFIX/share), so an install under any prefix, a staging DESTDIR and the
// Debian package all work without a path compiled in; a build tree holds the
// same files in BUILD/share beside the executables; the console fonts come
// from Debian's console-data package in /usr/share.
#include <string>
#include <vector>

namespace vessantor {

// The directory of the running executable; empty when it cannot be told.
std::string ExecutableDirectory();

// The share directories to search, first match wins: the install's
// (EXE/../share), the build tree's (EXE/share), then the system's
// (/usr/share). Only those that exist.
std::vector<std::string> SharedDataRoots();

// The first ROOT/relative that exists, searched in `roots`; empty if none.
std::string FindSharedFile(const std::vector<std::string>& roots, const std::string& relative);

// Relative to a share root: the bundled examples.
inline constexpr const char* kExamplesRelative = "doc/vessantor/examples";

}  // namespace vessantor
