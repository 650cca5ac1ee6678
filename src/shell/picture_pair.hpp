#pragma once
// The two small pieces the Work menu, the picture mode and the movie maker
// share: saving a picture with its values, and asking for a base name.
//
// A picture is always stored as a pair NAME.PCX and NAME.VSR.
#include <string>

namespace vessantor {

struct Session;

// Saves the picture on the screen as base + ".PCX" and the values as
// base + ".VSR", then rings the bell; nothing at all for an empty base.
// Both files are written beside the old ones and put in place together
// only when both are complete (shell/pair_save), so a failure (left in
// errorCode, DiskError for any file trouble, or when another run holds the
// pair) leaves the old pair as it was. The picture is the whole
// screen of the mode in use, in its depth: after Last Fractal or Load PCX
// File that is the picture shown, whatever the Resolution and Colors menus
// say now.
void SavePictureAndValues(Session& session, const std::string& base);

// The message window's "Name : " field until it gives a base name (at most
// 8 characters, without directory and extension); empty only when nobody
// is left at the keyboard.
std::string AskBaseName(Session& session);

}  // namespace vessantor
