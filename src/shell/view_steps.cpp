/*
 * Turns a zoom or a drag into a rectangle of screen pixels, and that into new plane corners and a
 * drawing. ZoomRectangle and DraggedRectangle only calculate; DrawRectangle takes their result and
 * changes the session. It does not ask CanExplore itself, so that is up to the caller.
 */
#include "shell/view_steps.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "graphics/graphics_device.hpp"
#include "shell/main_screen.hpp"
#include "shell/parameter_dialog.hpp"
#include "shell/plane_corners.hpp"
#include "shell/session.hpp"

namespace vessantor {

namespace {

// One axis of a zoom: the span lo..hi scaled about `at` by 2^-notches.
void ZoomSpan(std::int32_t lo, std::int32_t hi, std::int32_t at, int notches, std::int32_t& newLo,
              std::int32_t& newHi) {
    // With the point inside the span neither distance below can be negative.
    at = std::clamp(at, lo, hi);
    const std::int64_t before = static_cast<std::int64_t>(at) - lo;
    const std::int64_t after = static_cast<std::int64_t>(hi) - at;
    // ZoomRectangle limits the notches to 8 either way, so the factor is at most 256. The 64-bit
    // type keeps the products from overflowing before they are added.
    const std::int64_t factor = std::int64_t{1} << std::abs(notches);
    if (notches > 0) {
        // For 0 to 639 about 320, one notch in gives 160 to 479 and one notch out gives -320 to
        // 958. Zero notches take the other branch with factor 1 and change nothing.
        newLo = static_cast<std::int32_t>(at - before / factor);
        newHi = static_cast<std::int32_t>(at + after / factor);
    } else {
        newLo = static_cast<std::int32_t>(at - before * factor);
        newHi = static_cast<std::int32_t>(at + after * factor);
    }
}

bool IsPlaneWindow(const PlaneCorners& c) {
    // The strict comparisons also refuse a window so small that its two sides have rounded to the
    // same number.
    return std::isfinite(c.xmin) && std::isfinite(c.xmax) && std::isfinite(c.ymin) && std::isfinite(c.ymax) &&
           c.xmin < c.xmax && c.ymin < c.ymax;
}

bool ScreenShowsChosenMode(Session& session) {
    const ShellState& state = session.state();
    // Checked before the tables are read: the resolution counts from 1, the colours from 0.
    if (state.resolutionIndex < 1 || state.resolutionIndex > kResolutionTable.size() ||
        state.colourIndex >= kColourDepths.size())
        return false;
    const GraphicsDevice& device = session.device();
    const ResolutionRow& resolution = ResolutionTable(state.resolutionIndex);
    return device.MaxX() == resolution.right && device.MaxY() == resolution.bottom &&
           device.bits() == ColourDepthTable(state.colourIndex).bits &&
           session.machine().video.mode.kind == DisplayKind::Graphics;
}

}  // namespace

ZoomBox PictureWindow(const FractalParams& p) { return ZoomBox{p.windowX1, p.windowY1, p.windowX2, p.windowY2}; }

ZoomBox ZoomRectangle(const ZoomBox& window, std::int32_t x, std::int32_t y, int notches) {
    notches = std::clamp(notches, -kMostNotchesAStep, kMostNotchesAStep);
    ZoomBox r;
    ZoomSpan(window.x1, window.x2, x, notches, r.x1, r.x2);
    ZoomSpan(window.y1, window.y2, y, notches, r.y1, r.y2);
    return r;
}

ZoomBox DraggedRectangle(const ZoomBox& window, std::int32_t dx, std::int32_t dy) {
    // The rectangle moves against the drag: 10 pixels to the right turn 0 to 639 into -10 to 629.
    return ZoomBox{window.x1 - dx, window.y1 - dy, window.x2 - dx, window.y2 - dy};
}

bool CanExplore(Session& session) {
    return session.state().pictureValid && session.engine().params.renderStyle != kRenderSphere;
}

StepResult DrawRectangle(Session& session, const ZoomBox& rectangle) {
    FractalEngine& engine = session.engine();
    // The rectangle refers to the picture still on the screen, so its corners are worked out
    // before the new screen format is committed.
    const PlaneCorners corners =
        RectangleCorners(engine.params, rectangle, WindowWidth(engine.params), WindowHeight(engine.params));
    if (rectangle.x2 <= rectangle.x1 || rectangle.y2 <= rectangle.y1 || !IsPlaneWindow(corners))
        return StepResult::Refused;
    engine.SetCorners(corners.xmin, corners.ymin, corners.xmax, corners.ymax);
    CommitScreenFormat(engine, session.state());
    StepResult result = StepResult::Drawn;
    if (!ScreenShowsChosenMode(session)) {
        if (SetModeFromChoice(session) != ErrorCode::NoError) {
            // The new corners are already stored but not drawn, so the screen no longer matches
            // the values and CanExplore must answer no.
            session.state().pictureValid = false;
            return StepResult::ModeFailed;
        }
        result = StepResult::DrawnInNewMode;
    }
    session.state().pictureValid = true;
    TimedDraw(session.program, session.program.drawOptions);
    return result;
}

}  // namespace vessantor
