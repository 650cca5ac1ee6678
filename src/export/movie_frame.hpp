#pragma once
// A movie picture drawn as the movie maker draws it: the 320 x 200 screen of
// the 256-colour mode cleared to colour 0, then the record drawn in its frame
// window, clipped as the screen clips it. Each drawer has a PC of its own,
// so that several draw at once, away from the screen the user watches.
#include <memory>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "files/fli_format.hpp"
#include "graphics/graphics_device.hpp"
#include "graphics/palette.hpp"
#include "platform/machine.hpp"

namespace vessantor {

// A PC that only draws: no extended memory, whose 16 MiB a new machine would
// otherwise clear for nothing.
HardwareProfile DrawingProfile();

class MovieFrameDrawer {
public:
    MovieFrameDrawer();
    // Draws `record` (its resume position as given) into `picture`.
    void Draw(const FractalParams& record, const DrawOptions& options, FliPicture& picture);

private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<GraphicsDevice> device_;
    FractalEngine engine_;
};

}  // namespace vessantor
