#include "frontend/picture_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vessantor {
namespace {

struct Window {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Sends picture rows first..last into the window as the frontend does.
void Send(const PictureLayout& layout, const std::vector<std::uint32_t>& picture, int first, int last,
          Window& window) {
    const WindowRows rows = WindowRowsOf(layout, first, last);
    if (rows.Count() == 0) return;
    std::uint32_t* out = window.pixels.data() + static_cast<std::size_t>(rows.first) * window.width + layout.x;
    ScalePictureRows(layout, picture.data(), first, last, out, window.width);
}

struct ScaleCase {
    const char* name;
    int pictureWidth, pictureHeight, windowWidth, windowHeight;
};

// The zoom box's way of changing a picture: a dotted outline put on, then
// taken off and put on again one step smaller, each time only the rows it
// touched sent. However the window scales, it must end up as the whole
// picture scaled, with no dot of an earlier outline left over; and each
// window pixel shows the picture pixel that the layout's sampling names.
TEST(PictureScaleTest, RowsSentAsTheyChangeEndAsTheWholePictureScaled) {
    const std::vector<ScaleCase> cases = {
        {"1280x1024 shrunk into 1280x800", 1280, 1024, 1280, 800},
        {"800x600 shrunk into 1000x700", 800, 600, 1000, 700},
        {"320x200 four times", 320, 200, 1280, 800},
        {"640x480 once, centred", 640, 480, 1280, 800},
        {"tall 100x700 shrunk into 300x300", 100, 700, 300, 300},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureLayout layout = LayoutPicture(c.pictureWidth, c.pictureHeight, c.windowWidth, c.windowHeight);
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(c.pictureWidth) * c.pictureHeight);
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint32_t>(i);
        const std::vector<std::uint32_t> original = picture;
        Window window{c.windowWidth, c.windowHeight,
                      std::vector<std::uint32_t>(static_cast<std::size_t>(c.windowWidth) * c.windowHeight, 0)};
        Send(layout, picture, 0, c.pictureHeight - 1, window);

        const auto outline = [&](int x1, int y1, int x2, int y2, bool on) {
            const auto put = [&](int x, int y) {
                const std::size_t at = static_cast<std::size_t>(y) * c.pictureWidth + x;
                picture[at] = on ? 0xFFFFFFFFu : original[at];
            };
            for (int x = x1 + 1; x < x2; x += 2) {
                put(x, y1);
                put(x, y2);
            }
            for (int y = y1 + 1; y < y2; y += 2) {
                put(x1, y);
                put(x2, y);
            }
            Send(layout, picture, y1, y2, window);
        };
        int x2 = c.pictureWidth - 6;
        int y2 = c.pictureHeight - 6;
        outline(5, 5, x2, y2, true);
        while (x2 - 5 > 5 && y2 - 5 > 4) {
            outline(5, 5, x2, y2, false);
            x2 -= 4;
            y2 -= 3;
            outline(5, 5, x2, y2, true);
        }

        Window whole{c.windowWidth, c.windowHeight,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(c.windowWidth) * c.windowHeight, 0)};
        Send(layout, picture, 0, c.pictureHeight - 1, whole);
        int stale = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i) stale += window.pixels[i] != whole.pixels[i] ? 1 : 0;
        EXPECT_EQ(stale, 0) << "window pixels that the rows sent left unlike the whole picture scaled";
        int wrong = 0;
        for (int y = layout.y; y < layout.y + layout.height; ++y) {
            for (int x = layout.x; x < layout.x + layout.width; ++x) {
                const std::size_t shown = static_cast<std::size_t>(layout.PictureY(y)) * c.pictureWidth +
                                          static_cast<std::size_t>(layout.PictureX(x));
                if (whole.pixels[static_cast<std::size_t>(y) * c.windowWidth + x] != picture[shown]) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "window pixels that do not show the picture pixel under their centre";
    }
}

// The window rows of single picture rows follow one another without a gap
// or an overlap, so a row that changes reaches exactly the window rows that
// show it; a shrunk picture's skipped rows reach none.
TEST(PictureScaleTest, EachWindowRowBelongsToThePictureRowItShows) {
    for (const PictureLayout& layout : {LayoutPicture(1280, 1024, 1280, 800), LayoutPicture(320, 200, 1280, 800),
                                        LayoutPicture(799, 601, 1000, 700)}) {
        int next = layout.y;
        int skipped = 0;
        for (int row = 0; row < layout.pictureHeight; ++row) {
            const WindowRows rows = WindowRowsOf(layout, row, row);
            if (rows.Count() == 0) ++skipped;
            ASSERT_EQ(rows.first, next) << "picture row " << row;
            for (int y = rows.first; y < rows.end; ++y) ASSERT_EQ(layout.PictureY(y), row) << "window row " << y;
            next = std::max(next, rows.end);
        }
        EXPECT_EQ(next, layout.y + layout.height);
        EXPECT_EQ(skipped, std::max(0, layout.pictureHeight - layout.height));
        EXPECT_EQ(WindowRowsOf(layout, -5, -1).Count(), 0);
        EXPECT_EQ(WindowRowsOf(layout, layout.pictureHeight, layout.pictureHeight + 3).Count(), 0);
    }
}

}  // namespace
}  // namespace vessantor
