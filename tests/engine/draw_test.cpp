// The render driver and the Normal pass.
#include <gtest/gtest.h>

#include <limits>

#include "engine/draw.hpp"
#include "engine/plot_point.hpp"
#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::KeyAtPoll;
using testing_passes::Screen;
using testing_passes::Threads;

// Window corners are inclusive, so w columns end at w - 1. A drawing goes on from the resume
// position, so that is put back to the first pixel.
void FullScreen(FractalEngine& engine, std::int32_t w = 320, std::int32_t h = 200) {
    engine.SetWindow(0, 0, w - 1, h - 1);
    engine.SetPosition(0, 0);
}

TEST(Draw, RaisesIterationLimitAndZeroAnglesInTheRecord) {
    struct Case {
        std::uint16_t maxIteration, expected;
        Real80 angle, expectedAngle;
    };
    // Limits below 2 become 2. An angle of exactly 0 becomes 0.01, while 0.001 and -3 pass
    // unchanged: the rule is a test for zero, not a lower bound.
    for (const Case c : {Case{0, 2, 0.0L, 0.01L}, Case{1, 2, 0.001L, 0.001L}, Case{5, 5, -3.0L, -3.0L}}) {
        // Style 3 draws nothing but is prepared like the others, so its record is adjusted too.
        for (std::uint8_t style : {0, 1, 2, 3}) {
            Screen screen;
            FractalEngine engine;
            FullScreen(engine, 32, 20);
            engine.SetMaxIteration(c.maxIteration);
            engine.SetRenderStyle(style);
            engine.params.Xwinkel = c.angle;
            engine.params.Ywinkel = c.angle;
            Draw(engine, screen.device, screen.machine, Threads(1));
            EXPECT_EQ(engine.params.maxIteration, c.expected);
            EXPECT_EQ(engine.context.iterationLimit, c.expected);
            EXPECT_TRUE(SameBits(engine.params.Xwinkel, c.expectedAngle));
            EXPECT_TRUE(SameBits(engine.params.Ywinkel, c.expectedAngle));
            EXPECT_EQ(engine.params.drawStatus, 0);
        }
    }
}

// A harness's ceiling draws as a record of that limit would, and leaves the
// record's own limit alone.
TEST(Draw, AnIterationCeilingBoundsTheLimitButNotTheRecord) {
    Screen capped, plain;
    FractalEngine engine, reference;
    FullScreen(engine, 32, 20);
    FullScreen(reference, 32, 20);
    engine.SetMaxIteration(5000);
    reference.SetMaxIteration(7);
    DrawOptions options = Threads(1);
    // The two drawings differ in where the 7 comes from: a ceiling over a record of 5000 here, the
    // record itself in the reference.
    options.iterationCeiling = 7;
    Draw(engine, capped.device, capped.machine, options);
    Draw(reference, plain.device, plain.machine, Threads(1));
    EXPECT_EQ(capped.Bytes(), plain.Bytes());
    EXPECT_EQ(engine.params.maxIteration, 5000);
}

TEST(Draw, DefaultMandelbrotCoversTheWholeWindow) {
    for (unsigned threads : {1u, 4u}) {
        Screen screen;
        FractalEngine engine;
        FullScreen(engine);
        Draw(engine, screen.device, screen.machine, Threads(threads));
        EXPECT_EQ(screen.Index(0, 0), 1);  // (-2, 1.5) escapes at once
        // 0xEE marks a pixel not drawn. A pass that stops one short would leave it in the last
        // column or the last row.
        for (std::int32_t y = 0; y < 200; ++y) EXPECT_NE(screen.Index(319, y), 0xEE) << y;
        for (std::int32_t x = 0; x < 320; ++x) EXPECT_NE(screen.Index(x, 199), 0xEE) << x;
        EXPECT_NE(screen.Index(318, 198), 0xEE);
        // A finished drawing rests at column 0 of the row after the window, and the next Draw
        // finds nothing left to do from there.
        EXPECT_EQ(engine.params.posx, 0);
        EXPECT_EQ(engine.params.posy, 200);
        // A complete drawing draws nothing more.
        screen.Fill(0x11);
        Draw(engine, screen.device, screen.machine, Threads(threads));
        EXPECT_EQ(screen.Index(100, 100), 0x11);
    }
}

// What the one-thread order gives, with the same resumption.
std::vector<std::uint8_t> ModelPicture(FractalEngine& setup, std::int64_t escAtPoll) {
    Screen screen;
    FractalEngine engine;
    // Takes a copy of the record, so the caller's engine keeps its position and can still draw
    // from the start.
    engine.params = setup.params;
    // ModelNormal is called directly, without Draw, so the preparation has to be done here.
    engine.PrepareDraw();
    {
        // The key lives in this block alone, so the second pass below is not stopped by it.
        KeyAtPoll esc(screen.machine, escAtPoll);
        testing_passes::ModelNormal(engine, screen.device, screen.machine);
    }
    // The second pass goes on from the position the first one left in engine.params.
    engine.PrepareDraw();
    testing_passes::ModelNormal(engine, screen.device, screen.machine);
    return screen.Bytes();
}

TEST(Draw, EscDuringRowTenStopsAfterItAndTheNextDrawGoesOn) {
    for (unsigned threads : {1u, 7u}) {
        Screen screen;
        FractalEngine engine;
        FullScreen(engine);
        engine.SetCorners(-0.75L, 0.05L, -0.7L, 0.1L);  // busy detail in every row
        const FractalEngine& start = engine;
        // Worked out before the first Draw, because Draw moves the resume position that
        // ModelPicture copies.
        const std::vector<std::uint8_t> expected = ModelPicture(const_cast<FractalEngine&>(start), 11);
        {
            KeyAtPoll esc(screen.machine, 11);  // the poll after row 10
            Draw(engine, screen.device, screen.machine, Threads(threads));
        }
        // Rows 0 to 10 are finished when the eleventh poll sees Esc, so the drawing resumes at the
        // start of row 11.
        EXPECT_EQ(engine.params.posx, 0);
        EXPECT_EQ(engine.params.posy, 11);
        EXPECT_EQ(engine.context.lastKey, key::kEsc);
        EXPECT_NE(screen.Index(5, 10), 0xEE);
        // With 7 threads, later rows may already be computed. None of them may reach the screen,
        // or the picture would run ahead of the resume position.
        for (std::int32_t x = 0; x < 320; ++x) ASSERT_EQ(screen.Index(x, 11), 0xEE) << x;
        Draw(engine, screen.device, screen.machine, Threads(threads));
        EXPECT_EQ(engine.params.posy, 200);
        EXPECT_EQ(screen.Bytes(), expected) << threads << " threads";
    }
}

TEST(Draw, OtherKeysAreConsumedAndIgnored) {
    Screen screen;
    FractalEngine engine;
    FullScreen(engine, 40, 30);
    // Three codes are waiting: 'a', then 0 and the scan code of the extended key. Esc is not among
    // them, so the drawing runs through to row 30.
    PushKey(screen.machine, 'a');
    PushExtendedKey(screen.machine, key::kUp);
    Draw(engine, screen.device, screen.machine, Threads(1));
    EXPECT_EQ(engine.params.posy, 30);
    EXPECT_FALSE(KeyAvailable(screen.machine));
    EXPECT_EQ(engine.context.lastKey, key::kUp);  // the 0 first, then the scan code
}

TEST(Draw, RenderStyleThreePreparesButDrawsNothing) {
    Screen screen;
    FractalEngine engine;
    FullScreen(engine);
    engine.SetRenderStyle(3);
    engine.SetMaxIteration(0);
    engine.SetPosition(3, 4);
    const std::vector<std::uint8_t> before = screen.Bytes();
    Draw(engine, screen.device, screen.machine, Threads(4));
    EXPECT_EQ(screen.Bytes(), before);
    // The limit raised from 0 to 2 and the span of 319 show that the preparation ran; the position
    // stays at (3, 4) because no pass moved it.
    EXPECT_EQ(engine.params.maxIteration, 2);
    EXPECT_EQ(engine.spanX, 319);
    EXPECT_EQ(engine.params.posx, 3);
    EXPECT_EQ(engine.params.posy, 4);
}

TEST(PlotPoint, SplitsColourNumbersByThePercentages) {
    FractalEngine engine;
    engine.SetPercents(50, 75, 50);
    engine.PrepareDraw();
    struct Case {
        std::uint8_t bits;
        std::uint16_t colour;
        PixelColour expected;
    };
    // At 8 bits the red part carries the scaled number and the others are 0: 7 * 50 % = 3.5, cut
    // to 3. At 16 bits each part is scaled first and then reduced to 8 bits: 600 * 75 % = 450,
    // less 256 is 194. Reducing first would give 88 * 75 % = 66.
    for (const Case c : {Case{8, 100, {50, 0, 0}}, Case{8, 7, {3, 0, 0}}, Case{24, 200, {100, 150, 100}},
                         Case{16, 600, {44, 194, 44}}, Case{15, 1, {0, 0, 0}}}) {
        const PixelColour p = PixelFor(engine, c.bits, c.colour);
        EXPECT_EQ(p.red, c.expected.red) << int(c.bits) << " " << c.colour;
        EXPECT_EQ(p.green, c.expected.green);
        EXPECT_EQ(p.blue, c.expected.blue);
    }
    engine.SetPercents(100, 75, 50);
    engine.PrepareDraw();
    const PixelColour wrapped = PixelFor(engine, 24, 300);
    // 300 * 100 % = 300, less 256 is 44.
    EXPECT_EQ(wrapped.red, 44);
    const PixelColour defaults = PixelFor(engine, 24, 200);
    EXPECT_EQ(defaults.green, 150);
    EXPECT_EQ(defaults.blue, 100);
}

TEST(PlotPoint, PlotsAtTheWindowOriginPlusTheResumePosition) {
    Screen screen(320, 200, 24);
    FractalEngine engine;
    engine.SetWindow(80, 50, 240, 150);
    engine.SetPercents(100, 100, 100);
    engine.PrepareDraw();
    engine.SetPosition(3, 2);
    PlotPoint(engine, screen.device, 9);
    PixelColour c;
    // The window's corner (80, 50) plus the position (3, 2). With full percentages the colour
    // number 9 comes back unchanged in each part.
    screen.device.GetPixel(83, 52, c);
    EXPECT_EQ(c.red, 9);
    EXPECT_EQ(c.green, 9);
    EXPECT_EQ(c.blue, 9);
    // A position beyond the 32-bit screen range is not folded back onto it.
    engine.SetPosition(std::numeric_limits<std::int32_t>::max(), 0);
    engine.originX = std::numeric_limits<std::int32_t>::max();
    PlotPoint(engine, screen.device, 5);
    screen.device.GetPixel(0, 52, c);
    EXPECT_NE(c.red, 5);
}

// Windows and positions that no dialog makes: the drawing ends, plots only
// what the one-thread order would put on the screen, and leaves the resume
// position where that order would.
TEST(Draw, NormalPassOfHostileRecordsMatchesTheOneThreadOrder) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::int32_t x1, y1, x2, y2, posx, posy;
        bool modelRuns;  // small enough for the literal loop
    };
    const Case cases[] = {
        {"larger than the mode", -30, -20, 400, 260, 0, 0, true},
        {"reversed corners", 300, 190, 10, 20, 0, 0, true},
        {"zero span", 10, 10, 10, 150, 0, 0, true},
        {"resume column beyond the row", 0, 0, 100, 50, 500, 3, true},
        {"negative resume row", 0, 0, 100, 50, 7, -40, true},
        {"two billion wide", 0, 0, kMax, 60, 0, 0, false},
        {"far to the left and above", -200000, -300000, 300, 180, 0, 0, false},
    };
    for (const Case& c : cases) {
        for (unsigned threads : {1u, 4u}) {
            Screen screen;
            FractalEngine engine;
            engine.SetWindow(c.x1, c.y1, c.x2, c.y2);
            engine.SetPosition(c.posx, c.posy);
            engine.SetMaxIteration(20);
            Draw(engine, screen.device, screen.machine, Threads(threads));
            // The column is back at 0 even where the drawing began at column 500.
            EXPECT_EQ(engine.params.posx, 0) << c.what;
            // Rows count from the window's top: from -20 to 260 the span is 280 and the end row
            // 281. The max keeps a start row that already lies past the end.
            EXPECT_EQ(engine.params.posy, std::max(engine.spanY + 1, c.posy)) << c.what;
            // The model steps through the window pixel by pixel, which would take far too long for
            // the two largest cases; they check the end position alone.
            if (!c.modelRuns) continue;
            Screen model;
            FractalEngine reference;
            reference.SetWindow(c.x1, c.y1, c.x2, c.y2);
            reference.SetPosition(c.posx, c.posy);
            reference.SetMaxIteration(20);
            reference.PrepareDraw();
            testing_passes::ModelNormal(reference, model.device, model.machine);
            EXPECT_EQ(screen.Bytes(), model.Bytes()) << c.what << ", " << threads << " threads";
        }
    }
}

TEST(Draw, HugeWindowOnScreenDrawsTheSamePixelsAsItsVisiblePart) {
    // Columns advance by repeated addition from the left edge, whatever lies
    // beyond the screen: the visible part is the model's picture of the same
    // plane stretch.
    Screen wide;
    FractalEngine engine;
    engine.SetWindow(0, 0, std::numeric_limits<std::int32_t>::max(), 40);
    // The step is about 1e-6 / 2^31 = 4.7e-16, tiny beside -2, so the additions round. Reaching a
    // column by multiplication could give other bits and another picture.
    engine.SetCorners(-2.0L, -1.0L, -2.0L + 1e-6L, 1.0L);
    Draw(engine, wide.device, wide.machine, Threads(4));

    Screen model;
    FractalEngine reference;
    // Copied after Draw, so the record carries the end position and has to be set back to (0, 0).
    reference.params = engine.params;
    reference.SetPosition(0, 0);
    // Has to come before spanX is cut, so that the step is that of the full 2^31 columns.
    reference.PrepareDraw();
    reference.spanX = 319;  // the same steps, stopped at the screen's last column
    testing_passes::ModelNormal(reference, model.device, model.machine);
    EXPECT_EQ(wide.Bytes(), model.Bytes());
}

TEST(Draw, NaNCornersAndOddRecordsStillFinish) {
    struct Case {
        const char* what;
        Real80 xmin;
        std::uint8_t bitsPerPixel, style;
        std::uint16_t type;
    };
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    // Comparisons with NaN are false, so a loop waiting for one to become true would never end.
    // These cases check that the drawing finishes, not what it looks like.
    for (const Case c : {Case{"NaN corner", nan, 8, 0, 1}, Case{"NaN sphere", nan, 8, 1, 5},
                         Case{"NaN fast", nan, 8, 2, 12}, Case{"record depth 0", -2.0L, 0, 0, 1},
                         Case{"unknown type", -2.0L, 8, 0, 99}}) {
        Screen screen;
        FractalEngine engine;
        FullScreen(engine, 64, 48);
        // Written straight into the record, as a parameter file could carry them, rather than
        // through setters.
        engine.params.fractalType = c.type;
        engine.params.xmin = c.xmin;
        engine.params.bitsPerPixel = c.bitsPerPixel;
        engine.SetRenderStyle(c.style);
        Draw(engine, screen.device, screen.machine, Threads(3));
        EXPECT_EQ(engine.params.drawStatus, 0) << c.what;
    }
}

}  // namespace
}  // namespace vessantor
