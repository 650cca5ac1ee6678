/*
 * Builds the text lines of the status and keeps two overlays, the status and a notice, over the
 * picture. Changes to what is shown follow one order: HideAll takes both overlays off, the members
 * change, and ShowAgain draws what statusOn_ and noticeText_ then call for.
 */
#include "shell/picture_status.hpp"

#include <cstdio>

#include "engine/engine.hpp"
#include "engine/type_table.hpp"
#include "platform/clock.hpp"
#include "shell/plane_corners.hpp"
#include "shell/session.hpp"

namespace vessantor {

namespace {

constexpr long double kSecondsADay = 86400;

std::string Printed(const char* format, Real80 value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// 21 significant digits: 80 bits hold 19 to 20, so two views one step apart
// never print alike.
std::string Coordinate(Real80 value) { return Printed("%+.20Le", value); }

void AddPoint(std::vector<std::string>& lines, const char* label, Real80 re, Real80 im) {
    lines.push_back(std::string(label) + Coordinate(re));
    // Eight blanks match the width of both labels, so the signs of the two parts stand in one
    // column.
    lines.push_back("        " + Coordinate(im) + " i");
}

}  // namespace

std::vector<std::string> StatusLines(Session& session, const std::optional<PointerPlace>& pointer) {
    const FractalParams& p = session.engine().params;
    const ShellState& state = session.state();
    std::vector<std::string> lines;
    lines.push_back(IsCatalogueType(p.fractalType) ? std::string(FractalTypeTable(p.fractalType).name)
                                                   : "type " + std::to_string(p.fractalType));
    Real80 seconds = state.drawEnd - state.drawStart;
    // Started at 86390 and ended at 20, the difference is -86370; one day added gives the 30
    // seconds it took.
    if (seconds < 0) seconds += kSecondsADay;  // drawn over midnight
    lines.push_back("Iterations " + std::to_string(p.maxIteration) + "  Drawn in " + Printed("%.2Lf", seconds) + " s");
    AddPoint(lines, "Centre  ", (p.xmin + p.xmax) / 2, (p.ymin + p.ymax) / 2);
    lines.push_back("Width    " + Printed("%.4Le", p.xmax - p.xmin));
    if (pointer) {
        // The point the pixel shows, by the arithmetic of the zoom's corners.
        const PlaneCorners at =
            RectangleCorners(p, ZoomBox{pointer->x, pointer->y, pointer->x, pointer->y}, WindowWidth(p), WindowHeight(p));
        // The box is a single pixel, so its opposite corners fall on the same point and either
        // would do. For a window without width or height this is the view's own upper left corner.
        AddPoint(lines, "Pointer ", at.xmin, at.ymax);
    }
    return lines;
}

void PictureOverlays::ToggleStatus(const std::optional<PointerPlace>& pointer) {
    HideAll();
    statusOn_ = !statusOn_;
    // A notice may stand only while the status is on; left here, its text would make ShowAgain
    // draw it again.
    if (!statusOn_) noticeText_.clear();
    pointer_ = pointer;
    ShowAgain();
}

void PictureOverlays::PointerMoved(const std::optional<PointerPlace>& pointer) {
    // The place is not kept while the status is off, because ToggleStatus brings a current one
    // when it turns the status on.
    if (!statusOn_) return;
    HideAll();
    pointer_ = pointer;
    ShowAgain();
}

void PictureOverlays::Notice(std::string text) {
    if (!statusOn_) return;
    HideAll();
    noticeText_ = std::move(text);
    noticeUntil_ = ClockSeconds(session_.machine()) + kNoticeSeconds;
    ShowAgain();
}

void PictureOverlays::Tick() {
    if (noticeText_.empty()) return;
    // A notice set at 86398 runs until 86401, which a clock restarting at midnight does not reach.
    // At 1 second past midnight the second test compares 4 with 86398 and ends it.
    const long double now = ClockSeconds(session_.machine());
    // A clock that went past midnight counts as time up.
    if (now >= noticeUntil_ || now + kNoticeSeconds < noticeUntil_ - kNoticeSeconds) KeyArrived();
}

void PictureOverlays::KeyArrived() {
    if (noticeText_.empty()) return;
    HideAll();
    noticeText_.clear();
    ShowAgain();
}

void PictureOverlays::HideAll() {
    GraphicsDevice& device = session_.device();
    notice_.Hide(device);
    status_.Hide(device);
}

void PictureOverlays::ShowAgain() {
    // The font is asked for only when there is something to show, since asking may load it.
    // Without a font nothing is drawn, but the flag and the text stay as they are.
    const GlyphFont* font = (statusOn_ || !noticeText_.empty()) ? session_.OverlayFont() : nullptr;
    if (font == nullptr) return;
    GraphicsDevice& device = session_.device();
    if (statusOn_) status_.Show(device, *font, OverlayPlace::TopLeft, StatusLines(session_, pointer_));
    if (!noticeText_.empty()) notice_.Show(device, *font, OverlayPlace::BottomLeft, {noticeText_});
}

}  // namespace vessantor
