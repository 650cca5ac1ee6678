#pragma once
// The 320 x 200 picture of the screen in the 256-colour mode, one byte a
// pixel, as the movie writer takes it and the player shows it. Outside that
// mode the device's clipping applies: pixels beyond the mode read as 0 and
// are not written.
#include "files/fli_format.hpp"

namespace vessantor {

class GraphicsDevice;

void ReadScreenPicture(GraphicsDevice& device, FliPicture& picture);
void ShowScreenPicture(GraphicsDevice& device, const FliPicture& picture);

}  // namespace vessantor
