/*
 * Copies the 320 x 200 picture between the graphics device and a FliPicture, row by row in either
 * direction.
 */
#include "files/fli_screen.hpp"

#include <algorithm>
#include <memory>

#include "graphics/graphics_device.hpp"

namespace vessantor {

void ReadScreenPicture(GraphicsDevice& device, FliPicture& picture) {
    auto line = std::make_unique<RawLine>();
    for (int y = 0; y < kFliHeight; ++y) {
        // The one buffer serves every row; clearing it keeps the former row's pixels out of this
        // one.
        line->data.fill(0);
        device.GetRawLine(y, 0, kFliWidth - 1, *line);
        std::copy_n(line->data.begin(), kFliWidth, picture.begin() + static_cast<std::ptrdiff_t>(y) * kFliWidth);
    }
}

void ShowScreenPicture(GraphicsDevice& device, const FliPicture& picture) {
    for (int y = 0; y < kFliHeight; ++y)
        device.PutFrameRow(y, 0, kFliWidth, picture.data() + static_cast<std::ptrdiff_t>(y) * kFliWidth);
}

}  // namespace vessantor
