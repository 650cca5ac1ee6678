#pragma once
// A rectangle of the picture as corners of the plane: the one conversion the
// zoom of the picture mode, Zooming in File and the zoom movie share.
#include <cstdint>

#include "engine/engine.hpp"
#include "engine/params.hpp"
#include "tools/zoom_box.hpp"

namespace vessantor {

struct PlaneCorners {
    Real80 xmin = 0;
    Real80 ymin = 0;
    Real80 xmax = 0;
    Real80 ymax = 0;
};

// The corners that show `box` of a picture w pixels wide and h high (w and
// h are windowX2 - windowX1 and windowY2 - windowY1, not the inclusive
// sizes), from the current corners, the screen's y axis pointing down. With
// w or h 0 the current corners: no rectangle of such a picture can be
// turned into a plane window.
PlaneCorners RectangleCorners(const FractalParams& params, const ZoomBox& box, std::int32_t w, std::int32_t h);
// The same handed to the engine (SetCorners).
void CornersFromRectangle(FractalEngine& engine, const ZoomBox& box, std::int32_t w, std::int32_t h);
// Both with the w and h of the record's picture window.
std::int32_t WindowWidth(const FractalParams& params);
std::int32_t WindowHeight(const FractalParams& params);

// The zoom box on the record's picture window (the picture on the screen),
// as the picture mode, Zooming in File and the zoom movie take it.
// F1 in the box shows its keys when `helpFont` is given.
ZoomBox SelectZoomOnPicture(GraphicsDevice& device, const FractalParams& params, const GlyphFont* helpFont = nullptr);

}  // namespace vessantor
