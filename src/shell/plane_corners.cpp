/*
 * Converts pixel rectangles of the picture into corners of the plane by scaling the current view
 * linearly, and lets the user choose such a rectangle on the screen.
 */
#include "shell/plane_corners.hpp"

namespace vessantor {

PlaneCorners RectangleCorners(const FractalParams& p, const ZoomBox& box, std::int32_t w, std::int32_t h) {
    if (w == 0 || h == 0) return PlaneCorners{p.xmin, p.ymin, p.xmax, p.ymax};
    const Real80 dx = (p.xmax - p.xmin) / static_cast<Real80>(w);
    const Real80 dy = (p.ymax - p.ymin) / static_cast<Real80>(h);
    PlaneCorners c;
    c.xmin = p.xmin + dx * static_cast<Real80>(box.x1);
    c.xmax = p.xmin + dx * static_cast<Real80>(box.x2);
    // Rows count down from ymax, so the lower edge y2 gives ymin. With y from -1 to 1, h 400 and
    // rows 100 to 300, dy is 0.005, ymin becomes -0.5 and ymax 0.5.
    c.ymin = p.ymax - dy * static_cast<Real80>(box.y2);
    c.ymax = p.ymax - dy * static_cast<Real80>(box.y1);
    return c;
}

void CornersFromRectangle(FractalEngine& engine, const ZoomBox& box, std::int32_t w, std::int32_t h) {
    const PlaneCorners c = RectangleCorners(engine.params, box, w, h);
    engine.SetCorners(c.xmin, c.ymin, c.xmax, c.ymax);
}

// In 64 bits, then kept to 32 as the record's fields are: a window from a
// file may span more than a 32-bit difference holds.
std::int32_t WindowWidth(const FractalParams& p) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(p.windowX2) - p.windowX1);
}

std::int32_t WindowHeight(const FractalParams& p) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(p.windowY2) - p.windowY1);
}

ZoomBox SelectZoomOnPicture(GraphicsDevice& device, const FractalParams& p, const GlyphFont* helpFont) {
    ZoomBox box;
    // The edges are narrowed to 16 bits, so the window has to lie within -32768..32767 to keep its
    // place.
    SelectZoomBox(device, static_cast<std::int16_t>(p.windowX1), static_cast<std::int16_t>(p.windowY1),
                  static_cast<std::int16_t>(p.windowX2), static_cast<std::int16_t>(p.windowY2), box, helpFont);
    return box;
}

}  // namespace vessantor
