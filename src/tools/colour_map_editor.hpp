#pragma once
// The colour-map editor on the 320 x 200, 256-colour screen: the 256 colours
// as a grid, their red, green and blue values changed one step at a time,
// seven built-in ramps and a random banded map, load and save under one name.
#include <optional>
#include <string>
#include <vector>

#include "platform/error_code.hpp"

namespace vessantor {

class GraphicsDevice;
struct GlyphFont;

// Runs until Esc. Needs the 320 x 200 256-colour mode set; draws its texts
// itself, in the 8 x 8 code page 437 font of Debian's console-data package
// (LoadCodePage437Font8x8). Without that font it names the missing file on
// standard error and works on without texts. The DAC keeps the edited map;
// the file changes only when the user saves. The result is that of the last
// save (DiskError when it failed, so that the caller can show it as any
// failed save), none when the user never saved. A failed save changes no
// colour: the map stays for another try.
std::optional<ErrorCode> EditColourMap(GraphicsDevice& device, const std::string& fileName);

// The same with the font the texts are drawn in (8 lines high; null: no
// texts).
std::optional<ErrorCode> EditColourMap(GraphicsDevice& device, const std::string& fileName, const GlyphFont* font);
// What F1 shows in the editor (with the font).
std::vector<std::string> ColourMapEditorHelp();

}  // namespace vessantor
