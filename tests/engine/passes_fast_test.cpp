// The Fast pass: grid corners first, uniform blocks filled.
#include <gtest/gtest.h>

#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::KeyAtPoll;
using testing_passes::Screen;
using testing_passes::Threads;

// Checks the Fast pass by its pixels, its number of formula calls and the position it leaves in
// params.posx and params.posy. FastWindow gives an engine its window, a zero position and the Fast
// style; each test then changes what it needs and draws. Whole expected frames come from the
// Normal pass or ModelFast on a second engine and screen, which need the same settings. Positions
// count from the window's corner, not the screen's.
void FastWindow(FractalEngine& engine, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    engine.SetWindow(x1, y1, x2, y2);
    engine.SetPosition(0, 0);
    engine.SetRenderStyle(kRenderFast);
}

// The grid has no blocks there: its margins are the whole window.
TEST(DrawFast, NarrowOrLowWindowsAreDrawnAsTheNormalPassDrawsThem) {
    // A span of 4 holds no block, since 4 / 5 truncates to 0, and the margin loops cover
    // everything. A span of 0 is still one pixel, because both ends belong to the window.
    for (auto [w, h] : {std::pair{4, 100}, std::pair{100, 4}, std::pair{1, 1}, std::pair{0, 0}}) {
        Screen screen, normal;
        FractalEngine engine, reference;
        FastWindow(engine, 10, 10, 10 + w, 10 + h);
        FastWindow(reference, 10, 10, 10 + w, 10 + h);
        reference.SetRenderStyle(kRenderNormal);
        const auto before = screen.Bytes();
        Draw(engine, screen.device, screen.machine, Threads(1));
        Draw(reference, normal.device, normal.machine, Threads(1));
        EXPECT_NE(screen.Bytes(), before) << w << "x" << h;
        EXPECT_EQ(screen.Bytes(), normal.Bytes()) << w << "x" << h;
        // The last pixel plotted stays as the position. The Normal pass ends at column 0 of the
        // row after the window, so the two positions are not compared.
        EXPECT_EQ(engine.params.posx, w);
        EXPECT_EQ(engine.params.posy, h);
    }
}

TEST(DrawFast, UniformCornersCostOnlyTheGridAndFillEveryBlock) {
    Screen screen;
    FractalEngine engine;
    FastWindow(engine, 0, 0, 319, 199);
    engine.PrepareDraw();
    // PrepareDraw selects a formula, so the counting one must go in after it.
    engine.context.formula = testing_passes::CountingFormula;
    testing_passes::g_probeCalls = 0;
    // Spans of 319 and 199 give 63 x 39 blocks: 64 * 40 = 2560 corner calls, plus 64000 - 61425 =
    // 2575 for the margins. A single block computed pixel by pixel would raise the total.
    DrawFast(engine, screen.device, screen.machine, Threads(1));
    // The margins beyond the grid's 315 x 195 pixels cost one call a pixel.
    EXPECT_EQ(testing_passes::g_probeCalls.load(), (63 + 1) * (39 + 1) + (320 * 200 - 315 * 195));
    for (std::int32_t y = 0; y < 200; ++y)
        for (std::int32_t x = 0; x < 320; ++x) ASSERT_EQ(screen.Index(x, y), 7) << x << "," << y;
    EXPECT_EQ(engine.params.posx, 319);
    EXPECT_EQ(engine.params.posy, 199);
}

TEST(DrawFast, FarOutsideTheSetEveryPointEscapesAtOnce) {
    Screen screen;
    FractalEngine engine;
    FastWindow(engine, 0, 0, 319, 199);
    engine.SetCorners(10, 10, 13, 13);
    Draw(engine, screen.device, screen.machine, Threads(3));
    EXPECT_EQ(screen.Index(0, 0), 1);
    // Column 314 ends the last block and 315 begins the side margin, so both sides of the seam are
    // checked.
    EXPECT_EQ(screen.Index(314, 194), 1);
    EXPECT_EQ(screen.Index(315, 194), 1);
    EXPECT_EQ(screen.Index(319, 199), 1);
}

TEST(DrawFast, EscEndsARowOfBlocksAndTheNextFastDrawStartsAtTheTop) {
    for (unsigned threads : {1u, 7u}) {
        Screen screen;
        FractalEngine engine;
        FastWindow(engine, 0, 0, 319, 199);
        {
            // There is one poll after each row of blocks and none after the top line of corners,
            // so poll 8 follows pixel rows 35 to 39. The margins come after the grid and are not
            // reached.
            KeyAtPoll esc(screen.machine, 8);  // after grid row 8
            Draw(engine, screen.device, screen.machine, Threads(threads));
        }
        EXPECT_EQ(engine.params.posx, 314);
        EXPECT_EQ(engine.params.posy, 39);
        EXPECT_NE(screen.Index(100, 39), 0xEE);
        for (std::int32_t x = 0; x < 320; ++x) ASSERT_EQ(screen.Index(x, 40), 0xEE);
        // Wiping the screen proves that the second draw repaints the first 40 rows, although the
        // position still says 314, 39.
        screen.Fill(0xEE);
        Draw(engine, screen.device, screen.machine, Threads(threads));

        Screen model;
        FractalEngine reference;
        FastWindow(reference, 0, 0, 319, 199);
        reference.PrepareDraw();
        testing_passes::ModelFast(reference, model.device, model.machine);
        EXPECT_EQ(screen.Bytes(), model.Bytes()) << threads;
    }
}

TEST(DrawFast, WindowsPartlyOffTheScreenMatchTheOneThreadOrder) {
    struct Case {
        const char* what;
        std::int32_t x1, y1, x2, y2;
    };
    // The ragged window has spans 312 and 196: its blocks end at column 309 and row 194, leaving
    // margins three columns and two rows wide.
    for (const Case c : {Case{"movie window", 80, 50, 240, 150}, Case{"larger than the mode", -103, -61, 500, 300},
                         Case{"reversed", 300, 190, 10, 20}, Case{"ragged edges", 3, 2, 315, 198}}) {
        for (unsigned threads : {1u, 4u}) {
            Screen screen, model;
            FractalEngine engine, reference;
            for (FractalEngine* e : {&engine, &reference}) {
                FastWindow(*e, c.x1, c.y1, c.x2, c.y2);
                e->SetMaxIteration(30);
            }
            Draw(engine, screen.device, screen.machine, Threads(threads));
            reference.PrepareDraw();
            testing_passes::ModelFast(reference, model.device, model.machine);
            EXPECT_EQ(screen.Bytes(), model.Bytes()) << c.what;
            EXPECT_EQ(engine.params.posx, reference.params.posx) << c.what;
            EXPECT_EQ(engine.params.posy, reference.params.posy) << c.what;
        }
    }
}

TEST(DrawFast, HugeWindowsFinish) {
    Screen screen;
    FractalEngine engine;
    FastWindow(engine, 0, -50, std::numeric_limits<std::int32_t>::max(), 1000000000);
    engine.SetMaxIteration(10);
    Draw(engine, screen.device, screen.machine, Threads(4));
    // The last pixel is the bottom margin's last.
    EXPECT_EQ(engine.params.posx, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(engine.params.posy, 1000000050);
    // The window starts at y = -50, so this pixel belongs to window row 50.
    EXPECT_NE(screen.Index(0, 0), 0xEE);
    // Wider than 32 bits can say: the span wraps and the grid has no columns.
    FastWindow(engine, -1000000, 0, std::numeric_limits<std::int32_t>::max(), 100);
    Draw(engine, screen.device, screen.machine, Threads(4));
    // The span 2148483647 wraps to -2146483649, so the pass ends before its first pixel and the
    // position stays where FastWindow put it.
    EXPECT_EQ(engine.params.posx, 0);
    EXPECT_EQ(engine.params.posy, 0);
}

}  // namespace
}  // namespace vessantor
