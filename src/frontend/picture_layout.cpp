/*
 * Fits a picture into a window and converts between the two sets of pixels. LayoutPicture fixes
 * size and offset once; TopOf, PictureX and PictureY then work in integers from those fields
 * alone, so drawing and position lookup agree. PictureX and PictureY divide by the scaled size, so
 * they need a layout from LayoutPicture, which keeps it at 1 or more; a default layout has 0
 * there.
 */
#include "frontend/picture_layout.hpp"

#include <algorithm>
#include <cstdint>

namespace vessantor {

namespace {

// a * b / c rounded towards minus infinity, without overflow for window sizes.
int ScaleDown(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    // C++ division truncates towards zero, so -1 / 1280 gives 0; the step down makes it -1 and
    // keeps a pixel just left of the picture out of column 0.
    if (product % c != 0 && (product < 0) != (c < 0)) --quotient;
    return static_cast<int>(quotient);
}

}  // namespace

PictureLayout LayoutPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
    PictureLayout layout;
    layout.pictureWidth = std::max(pictureWidth, 1);
    layout.pictureHeight = std::max(pictureHeight, 1);
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    const int factor = std::min(windowWidth / layout.pictureWidth, windowHeight / layout.pictureHeight);
    if (factor >= 1) {
        layout.width = layout.pictureWidth * factor;
        layout.height = layout.pictureHeight * factor;
    } else if (static_cast<std::int64_t>(windowWidth) * layout.pictureHeight <=
               static_cast<std::int64_t>(windowHeight) * layout.pictureWidth) {
        // The width is the tighter side here: 640x400 in a 320x300 window becomes 320x200.
        layout.width = windowWidth;
        layout.height = std::max(1, ScaleDown(windowWidth, layout.pictureHeight, layout.pictureWidth));
    } else {
        layout.height = windowHeight;
        layout.width = std::max(1, ScaleDown(windowHeight, layout.pictureWidth, layout.pictureHeight));
    }
    layout.x = (windowWidth - layout.width) / 2;
    layout.y = (windowHeight - layout.height) / 2;
    return layout;
}

// The least window row d with PictureY(d) >= row: (2 (d - y) + 1) pictureHeight
// >= 2 row height.
int PictureLayout::TopOf(int row) const {
    const std::int64_t numerator = 2 * static_cast<std::int64_t>(row) * height - pictureHeight;
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(pictureHeight);
    std::int64_t quotient = numerator / denominator;
    // Rounds up: with 400 rows shown as 800, row 1 gives 1200 / 800 and so 2. Truncation already
    // rounds a negative numerator up.
    if (numerator % denominator != 0 && numerator > 0) ++quotient;
    return y + static_cast<int>(quotient);
}

// Through the window pixel's centre, as a scaled picture samples it.
int PictureLayout::PictureX(int windowX) const { return ScaleDown(2 * (windowX - x) + 1, pictureWidth, 2 * width); }

int PictureLayout::PictureY(int windowY) const { return ScaleDown(2 * (windowY - y) + 1, pictureHeight, 2 * height); }

}  // namespace vessantor
