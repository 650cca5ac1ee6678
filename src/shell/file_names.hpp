#pragma once
// File names of the shell's commands: the base name of a picture pair and
// the file picker every command that offers files goes through.
#include <string>
#include <string_view>

namespace vessantor {

struct Session;

// The file name part without directory and extension: after the last '\',
// ':' or '/', up to the first '.'.
std::string BaseName(std::string_view path);

// Whether a typed name gives a base name a DOS name can hold: not empty, and
// none of the characters DOS forbids (* ? + , ; < = > [ ]), which the line
// editor lets through but no file list could ever show again. A directory
// or a drive before it is no part of the base name.
bool IsSavableName(std::string_view entry);

// The files that match `mask` (attributes 27h), sorted, in the picker; the
// chosen file's own name on the host (pic.pcx, though the list shows
// PIC.PCX), or an empty one when nothing matches (the picker is then not
// shown at all) or the user leaves with Esc.
std::string PickFile(Session& session, std::string_view mask);

}  // namespace vessantor
