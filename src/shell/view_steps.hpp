#pragma once
// The steps that explore from the picture mode without a form: a zoom by 2
// a wheel notch (or PgUp / PgDn) that keeps the plane point under the
// pointer under the pointer, and a move by the pixels the left button
// dragged. Each step is a rectangle of the picture on the screen, turned
// into new corners as the zoom box's is (CornersFromRectangle), and then a
// drawing with the current values, resolution and colours.
#include <cstdint>

#include "engine/params.hpp"
#include "tools/zoom_box.hpp"

namespace vessantor {

struct Session;

// Zooms of more notches than this at once are taken as this many: beyond
// it the rectangle of a 1280-pixel picture would be less than 5 pixels wide.
inline constexpr int kMostNotchesAStep = 8;

// The record's picture window (windowX1, windowY1, windowX2, windowY2).
ZoomBox PictureWindow(const FractalParams& params);
// The rectangle whose corners show the picture `notches` times zoomed in by
// 2 (out for negative notches) about (x, y), which is kept inside the
// window first.
ZoomBox ZoomRectangle(const ZoomBox& window, std::int32_t x, std::int32_t y, int notches);
// The window moved so that what lies at (x, y) comes to (x + dx, y + dy).
ZoomBox DraggedRectangle(const ZoomBox& window, std::int32_t dx, std::int32_t dy);

// Whether the picture on the screen can be explored: as for the zoom key,
// it belongs to the values and is no sphere.
bool CanExplore(Session& session);

enum class StepResult {
    Drawn,        // the new picture is on the screen, the mode unchanged
    DrawnInNewMode,  // the same after a switch to the chosen mode: new colours
    Refused,      // nothing changed: the rectangle would give no wider plane window than 80 bits hold
    ModeFailed,   // the chosen mode could not be set; errorCode tells why
};
// New corners from `rectangle` of the picture on the screen; then the
// screen format of the Resolution and Colors choice (the mode is set only
// when the screen shows another), pictureValid := 1 and the drawing.
StepResult DrawRectangle(Session& session, const ZoomBox& rectangle);

}  // namespace vessantor
