/*
 * Checks the frames SmoothZoomRecords makes between two rectangles: exact ends, one constant zoom
 * ratio about a fixed point, and an even slide where a side keeps its size. The requested number
 * of frames counts both ends.
 */
#include "shell/smooth_zoom.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vessantor {
namespace {

// Takes two corners, minimum then maximum, not a pair per axis.
FractalParams Rect(Real80 xmin, Real80 ymin, Real80 xmax, Real80 ymax) {
    FractalParams p;
    p.xmin = xmin;
    p.ymin = ymin;
    p.xmax = xmax;
    p.ymax = ymax;
    return p;
}

TEST(SmoothZoom, EndsExactlyOnBothRectanglesWithTheOtherValuesOfTheSecond) {
    const FractalParams a = Rect(-2, -1.5L, 1, 1.5L);
    FractalParams b = Rect(-0.7453L, 0.1127L, -0.7443L, 0.1132L);
    b.maxIteration = 2000;
    b.drawStyle = 3;
    const std::vector<FractalParams> frames = SmoothZoomRecords(a, b, 5);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames.front().xmin, a.xmin);
    EXPECT_EQ(frames.front().ymax, a.ymax);
    EXPECT_EQ(frames.back().xmin, b.xmin);
    EXPECT_EQ(frames.back().ymax, b.ymax);
    // The first frame counts too: it has a's edges but already b's iteration limit and style.
    for (const FractalParams& f : frames) {
        EXPECT_EQ(f.maxIteration, 2000);
        EXPECT_EQ(f.drawStyle, 3);
    }
}

// Every frame is the one before scaled by one factor about one point: the
// width ratio is constant, and so is the point that does not move.
TEST(SmoothZoom, EachFrameIsTheOneBeforeScaledAboutOneFixedPoint) {
    const FractalParams a = Rect(-2, -1.5L, 1, 1.5L);
    const FractalParams b = Rect(-0.75L, 0.1L, -0.74L, 0.11L);
    const std::vector<FractalParams> frames = SmoothZoomRecords(a, b, 60);
    // 60 frames make 59 steps, so each step scales by the 59th root of 0.01 / 3, about 0.908.
    const Real80 factor = std::pow((b.xmax - b.xmin) / (a.xmax - a.xmin), 1.0L / 59);
    const Real80 r = (b.xmax - b.xmin) / (a.xmax - a.xmin);
    // Solves b.xmin - x = r * (a.xmin - x) for x, about -0.7458 here; r must not be 1.
    const Real80 fixedX = (b.xmin - r * a.xmin) / (1 - r);  // xmin scales about it as well
    for (std::size_t k = 1; k < frames.size(); ++k) {
        SCOPED_TRACE(k);
        const Real80 w0 = frames[k - 1].xmax - frames[k - 1].xmin, w1 = frames[k].xmax - frames[k].xmin;
        EXPECT_NEAR(static_cast<double>(w1 / w0 / factor), 1.0, 1e-12);
        const Real80 moved = (frames[k].xmin - fixedX) / (frames[k - 1].xmin - fixedX);
        EXPECT_NEAR(static_cast<double>(moved / factor), 1.0, 1e-9);
    }
}

TEST(SmoothZoom, ASideThatKeepsItsSizeMovesItsCentreEvenly) {
    const FractalParams a = Rect(0, 0, 2, 1);
    const FractalParams b = Rect(4, 0, 6, 0.5L);  // same width, half the height
    const std::vector<FractalParams> frames = SmoothZoomRecords(a, b, 5);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // Equal widths have no fixed point to scale about; xmin covers 4 in 4 equal steps, so
        // frame k starts at k.
        EXPECT_EQ(frames[k].xmin, static_cast<Real80>(k));
        EXPECT_EQ(frames[k].xmax - frames[k].xmin, 2);
    }
    // The height still shrinks meanwhile, so the middle frame lies strictly between 1 and 0.5.
    EXPECT_LT(frames[2].ymax - frames[2].ymin, 1);
    EXPECT_GT(frames[2].ymax - frames[2].ymin, 0.5L);
}

}  // namespace
}  // namespace vessantor
