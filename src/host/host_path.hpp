#pragma once
// DOS names on a Linux file system: a name matches an existing file or
// directory regardless of case; a new file gets the name as the program built
// it. Both '\' and '/' separate directories.
#include <string>
#include <string_view>

namespace vessantor {

// The host path for a DOS name: each component that names an existing entry
// (compared without regard to case) takes that entry's real spelling; the
// rest stay as given. An exact match wins over a case-folded one.
std::string HostPathFor(std::string_view dosName);

}  // namespace vessantor
