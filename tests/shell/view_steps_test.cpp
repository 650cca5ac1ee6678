// The rectangles of the exploring steps: what lies under the pointer stays
// there, and a zoom in and out at one place gives the view back.
#include "shell/view_steps.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "shell/plane_corners.hpp"

namespace vessantor::test {
namespace {

// Takes the last pixel's column and row, not the size: 319 and 199 stand for 320 x 200. The view
// is 3.25 wide and 2.6 high whatever the window's shape.
FractalParams View(std::int32_t right, std::int32_t bottom) {
    FractalParams p;
    p.xmin = -2.0L;
    p.xmax = 1.25L;
    p.ymin = -1.3L;
    p.ymax = 1.3L;
    p.windowX2 = right;
    p.windowY2 = bottom;
    return p;
}

// The plane point that pixel (x, y) of a picture of `p` shows.
struct Point {
    Real80 re, im;
};
// Rows count downwards while the imaginary part grows upwards, so y is taken off ymax: pixel (0,
// 0) shows (-2, 1.3) in the view above.
Point PlanePoint(const FractalParams& p, std::int32_t x, std::int32_t y) {
    const Real80 dx = (p.xmax - p.xmin) / WindowWidth(p);
    const Real80 dy = (p.ymax - p.ymin) / WindowHeight(p);
    return {p.xmin + dx * x, p.ymax - dy * y};
}

// The step gives a rectangle in pixels of the old picture, which is then turned into corners of
// the plane. The window is kept, so the same pixel can be compared before and after.
FractalParams Zoomed(const FractalParams& p, std::int32_t x, std::int32_t y, int notches) {
    const PlaneCorners c = RectangleCorners(p, ZoomRectangle(PictureWindow(p), x, y, notches), WindowWidth(p),
                                            WindowHeight(p));
    FractalParams next = p;
    next.xmin = c.xmin;
    next.xmax = c.xmax;
    next.ymin = c.ymin;
    next.ymax = c.ymax;
    return next;
}

struct Place {
    std::int32_t right, bottom, x, y;
};
// The places include opposite corners, the middle and points close to an edge, in windows of
// different proportions.
constexpr Place kPlaces[] = {
    {319, 199, 100, 50}, {319, 199, 0, 0}, {319, 199, 319, 199}, {319, 199, 160, 100},
    {1279, 1023, 37, 981}, {1279, 1023, 640, 512}, {639, 479, 638, 1},
};

// Widens a bound of one pixel by a millionth.
constexpr Real80 kSlack = 1.000001L;

TEST(ZoomSteps, KeepThePointUnderThePointerWithinAPixel) {
    for (const Place& at : kPlaces) {
        for (int notches : {1, -1, 3, -2}) {
            const FractalParams before = View(at.right, at.bottom);
            const FractalParams after = Zoomed(before, at.x, at.y, notches);
            const Point was = PlanePoint(before, at.x, at.y);
            const Point is = PlanePoint(after, at.x, at.y);
            // A pixel of the picture pointed at (a little more: the bound is
            // reached, and the arithmetic rounds).
            const Real80 pixelRe = (before.xmax - before.xmin) / at.right * kSlack;
            const Real80 pixelIm = (before.ymax - before.ymin) / at.bottom * kSlack;
            EXPECT_LE(std::fabs(is.re - was.re), pixelRe) << at.x << "," << at.y << " by " << notches;
            EXPECT_LE(std::fabs(is.im - was.im), pixelIm) << at.x << "," << at.y << " by " << notches;
            // Each notch halves or doubles the width, to within a pixel at
            // either edge.
            const Real80 ratio = (after.xmax - after.xmin) / (before.xmax - before.xmin);
            // Positive notches zoom in: 1 gives a ratio of 0.5, 3 gives 0.125, and -2 gives 4. One
            // pixel at either edge makes the tolerance 2/319, about 0.006, in the small window.
            EXPECT_NEAR(static_cast<double>(ratio), std::ldexp(1.0, -notches), 2.0 / at.right)
                << at.x << "," << at.y << " by " << notches;
        }
    }
}

TEST(ZoomSteps, InAndOutAtOnePlaceGiveTheViewBackWithinAStep) {
    for (const Place& at : kPlaces) {
        // With -1 the first step goes outwards, so the rectangle in between is larger than the
        // picture.
        for (int first : {1, -1}) {
            const FractalParams before = View(at.right, at.bottom);
            const FractalParams back = Zoomed(Zoomed(before, at.x, at.y, first), at.x, at.y, -first);
            const Real80 pixelRe = (before.xmax - before.xmin) / at.right * kSlack;
            const Real80 pixelIm = (before.ymax - before.ymin) / at.bottom * kSlack;
            EXPECT_LE(std::fabs(back.xmin - before.xmin), pixelRe) << at.x << "," << at.y;
            EXPECT_LE(std::fabs(back.xmax - before.xmax), pixelRe) << at.x << "," << at.y;
            EXPECT_LE(std::fabs(back.ymin - before.ymin), pixelIm) << at.x << "," << at.y;
            EXPECT_LE(std::fabs(back.ymax - before.ymax), pixelIm) << at.x << "," << at.y;
        }
    }
}

TEST(ZoomSteps, APointerOutsideThePictureCountsAtItsEdgeAndNotchesAreBounded) {
    const ZoomBox window{0, 0, 319, 199};
    // The pointer at (-40, 900) must act like one at (0, 199), the nearest pixel of the window.
    const ZoomBox outside = ZoomRectangle(window, -40, 900, 1);
    const ZoomBox edge = ZoomRectangle(window, 0, 199, 1);
    EXPECT_EQ(outside.x1, edge.x1);
    EXPECT_EQ(outside.y2, edge.y2);
    const ZoomBox most = ZoomRectangle(window, 100, 100, kMostNotchesAStep);
    const ZoomBox beyond = ZoomRectangle(window, 100, 100, 1000);
    EXPECT_EQ(beyond.x1, most.x1);
    EXPECT_EQ(beyond.x2, most.x2);
    const ZoomBox far = ZoomRectangle(window, 100, 100, -1000);
    // Going out doubles the width at each notch without rounding, so the bounded step can be
    // checked exactly, unlike the steps inwards.
    EXPECT_EQ(far.x2 - far.x1, 319 << kMostNotchesAStep);
}

}  // namespace
}  // namespace vessantor::test
