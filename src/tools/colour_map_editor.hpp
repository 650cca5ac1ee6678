#pragma once
// The colour-map editor on the 320 x 200, 256-colour screen: the 256 colours
// as a grid, their red, green and blue values changed one step at a time,
// seven built-in ramps and a random banded map, load and save under one name.
#include <string>

namespace vessantor {

class GraphicsDevice;

// Runs until Esc. Needs the 320 x 200 256-colour mode set. The DAC keeps the
// edited map; the file changes only when the user saves.
void EditColourMap(GraphicsDevice& device, const std::string& fileName);

}  // namespace vessantor
