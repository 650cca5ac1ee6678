#include "frontend/picture_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vessantor {
namespace {

struct LayoutCase {
    int pictureWidth, pictureHeight, windowWidth, windowHeight;
    PictureLayout expected;
};

// The largest whole factor that fits, centred; a window too small for the
// picture at its own size shrinks it to fit, keeping its shape.
TEST(PictureLayoutTest, WholeFactorsCentredOrShrunkToFit) {
    const std::vector<LayoutCase> cases = {
        {640, 400, 1280, 800, {0, 0, 1280, 800, 640, 400}},         // the text screen, twice
        {320, 200, 1280, 800, {0, 0, 1280, 800, 320, 200}},         // four times
        {640, 480, 1280, 800, {320, 160, 640, 480, 640, 480}},      // once, centred
        {800, 600, 1700, 1250, {50, 25, 1600, 1200, 800, 600}},     // twice, centred
        {1280, 1024, 1280, 800, {140, 0, 1000, 800, 1280, 1024}},   // too tall: shrunk
        {1280, 1024, 640, 1000, {0, 244, 640, 512, 1280, 1024}},    // too wide: shrunk
        {320, 200, 0, 0, {0, 0, 1, 1, 320, 200}},                   // a window with no area
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(LayoutPicture(c.pictureWidth, c.pictureHeight, c.windowWidth, c.windowHeight), c.expected)
            << c.pictureWidth << "x" << c.pictureHeight << " in " << c.windowWidth << "x" << c.windowHeight;
    }
}

// The pointer lands on the picture pixel it is over, also when the picture
// is shrunk, and outside the picture's pixels over the border.
TEST(PictureLayoutTest, WindowPixelsToPicturePixelsAndBack) {
    const PictureLayout centred = LayoutPicture(640, 480, 1280, 800);
    EXPECT_EQ(centred.PictureX(320), 0);
    EXPECT_EQ(centred.PictureY(160 + 479), 479);
    EXPECT_EQ(centred.PictureX(319), -1);
    EXPECT_EQ(centred.PictureY(160 + 480), 480);
    const PictureLayout four = LayoutPicture(320, 200, 1280, 800);
    EXPECT_EQ(four.PictureX(403), 100);
    EXPECT_EQ(four.PictureY(799), 199);
    EXPECT_EQ(four.TopOf(50), 200);
    EXPECT_EQ(four.TopOf(200), 800);
    const PictureLayout shrunk = LayoutPicture(1280, 1024, 1280, 800);
    EXPECT_EQ(shrunk.PictureX(140 + 999), 1279);
    EXPECT_EQ(shrunk.PictureY(400), 512);
    EXPECT_EQ(shrunk.TopOf(1024), 800);
}

}  // namespace
}  // namespace vessantor
