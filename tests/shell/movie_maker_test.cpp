/*
 * Checks the frame window for three movie sizes: each size step adds 16 columns and 10 rows on
 * either side of (160, 100).
 */
#include <gtest/gtest.h>

#include "shell/movie_maker.hpp"

namespace vessantor {
namespace {

TEST(MovieFrameWindow, SizesAroundTheScreenCentre) {
    struct Case {
        int size;
        FrameWindow window;
    };
    // Size 5 gives left 160 - 80 = 80 and bottom 100 + 50 = 150.
    for (const Case& c : {Case{1, {144, 90, 176, 110}}, Case{5, {80, 50, 240, 150}}, Case{10, {0, 0, 320, 200}}}) {
        const FrameWindow w = MovieFrameWindow(c.size);
        EXPECT_EQ(w.left, c.window.left) << c.size;
        EXPECT_EQ(w.top, c.window.top) << c.size;
        EXPECT_EQ(w.right, c.window.right) << c.size;
        EXPECT_EQ(w.bottom, c.window.bottom) << c.size;
    }
}

}  // namespace
}  // namespace vessantor
