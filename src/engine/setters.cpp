/*
 * Stores a drawing's settings in params and computes nothing from them; PrepareDraw later derives
 * origin, steps, factors and iteration limit, so a window, corner or percentage set after it has
 * no effect on those until it runs again.
 */
#include <algorithm>

#include "engine/engine.hpp"

namespace vessantor {

void FractalEngine::SetWindow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    params.windowX1 = x1;
    params.windowY1 = y1;
    params.windowX2 = x2;
    params.windowY2 = y2;
}

// Takes two corner points, not two ranges, and doesn't order them: xmax below xmin gives a
// negative stepX.
void FractalEngine::SetCorners(Real80 xmin, Real80 ymin, Real80 xmax, Real80 ymax) {
    params.xmin = xmin;
    params.ymin = ymin;
    params.xmax = xmax;
    params.ymax = ymax;
}

void FractalEngine::SetSpecialValues(Real80 s1, Real80 s2, Real80 s3, Real80 s4) {
    params.specialValues = {s1, s2, s3, s4};
}

// Kept as given, even 0 or 1; PrepareDraw raises anything below 2 to 2.
void FractalEngine::SetMaxIteration(std::uint16_t n) { params.maxIteration = n; }
void FractalEngine::SetBailout(Real80 b) { params.bailout = b; }
void FractalEngine::SetRenderStyle(std::uint8_t s) { params.renderStyle = s; }
void FractalEngine::SetInvers(std::uint8_t f) { params.invers = f; }

void FractalEngine::SetVideoMode(std::uint8_t resolution, std::uint8_t bits) {
    params.resolutionIndex = resolution;
    params.bitsPerPixel = bits;
}

// Relative to the window: PlotPoint adds originX and originY.
void FractalEngine::SetPosition(std::int32_t x, std::int32_t y) {
    params.posx = x;
    params.posy = y;
}

void FractalEngine::SetDrawStyle(std::uint8_t s) { params.drawStyle = s; }
void FractalEngine::SetInnerColor(std::uint8_t c) { params.innerColor = c; }
void FractalEngine::SetColorsUsed(std::int32_t n) { params.colorsUsed = n; }

// Caps each percentage at 100, so 150 is stored as 100 and no colour factor exceeds 1.
void FractalEngine::SetPercents(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    params.percentRed = std::min<std::uint8_t>(red, 100);
    params.percentGreen = std::min<std::uint8_t>(green, 100);
    params.percentBlue = std::min<std::uint8_t>(blue, 100);
}

}  // namespace vessantor
