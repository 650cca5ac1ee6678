#pragma once
// What F1 shows on the shell's screens: their keys and mouse actions, the
// DOS program's first, then the exploring ones added beside them.
#include <string>
#include <string_view>
#include <vector>

namespace vessantor {

std::vector<std::string_view> MenuBarHelp();
std::vector<std::string_view> FormHelp();
// Lines of at most 38 characters: the 320 x 200 screen has 40 cells a row.
std::vector<std::string> PictureModeHelp();

}  // namespace vessantor
