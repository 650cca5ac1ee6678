#pragma once
// DOS names on a Linux file system: a name matches an existing file or
// directory regardless of case; a new file gets the name as the program built
// it. Both '\' and '/' separate directories.
#include <optional>
#include <string>
#include <string_view>

namespace vessantor {

// The host path for a DOS name: each component that names an existing entry
// (compared without regard to case) takes that entry's real spelling; the
// rest stay as given. An exact match wins over a case-folded one.
// Among several entries that differ only in case (pic.pcx beside PIC.PCX)
// the one whose spelling agrees with the given name the longest from the
// start wins, so that the partner of a chosen "pic.pcx", asked for as
// "pic.VSR", is pic.vsr and not PIC.VSR; further ties go to the smaller name
// in byte order, never to the directory's order.
std::string HostPathFor(std::string_view dosName);

// Whether some directory entry has this DOS name: a file, a directory, a
// device or a symbolic link, whether or not it leads anywhere.
bool NameTaken(std::string_view dosName);

// Whether the host path is a symbolic link (or a chain of them) that ends at
// nothing: a save must not create the file it names, which may lie anywhere.
bool IsDanglingLink(const std::string& hostPath);

// The host path a save of `dosName` writes to; none when that is a dangling
// link. Links to existing files are followed by the save as before.
std::optional<std::string> HostPathForSave(std::string_view dosName);

}  // namespace vessantor
