// A drawing stopped after any row and finished later, once or several times,
// is byte for byte the drawing made in one go; and the window's last column
// and row show the points the pass's own walk reaches there.
#include <gtest/gtest.h>

#include <string>

#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::KeyAtPoll;
using testing_passes::Screen;

struct View {
    const char* what;
    std::uint16_t type;
    std::uint8_t style;
    std::uint8_t bits;
    std::int32_t x1, y1, x2, y2;  // inside the 320 x 200 screen
    Real80 xmin, ymin, xmax, ymax;
    std::uint16_t limit;
    // HashFormula in place of the type's: a point off by one bit shows.
    bool hashed = false;
};

const View kViews[] = {
    {"seahorse valley", 1, kRenderNormal, 8, 7, 5, 70, 44, -0.747L, 0.108L, -0.742L, 0.1111L, 5000},
    {"every bit, Normal", 1, kRenderNormal, 16, 3, 11, 61, 50, -1.3L, -0.9L, 0.7L, 1.1L, 50, true},
    {"julia at the lowest limit", 5, kRenderNormal, 24, 100, 60, 140, 90, -1.6L, -1.2L, 1.6L, 1.2L, 2},
    {"highest limit on the boundary", 1, kRenderNormal, 8, 200, 150, 223, 167, -0.7436530295371510L,
     0.1318185902053300L, -0.7436347445371510L, 0.1318332182053300L, 50000},
    {"every bit, Sphere", 1, kRenderSphere, 8, 20, 20, 80, 60, 1, 1, 3, 3, 50, true},
    {"sphere", 11, kRenderSphere, 24, 150, 30, 210, 76, -2, -1.5L, 1, 1.5L, 300},
    {"every bit, Fast", 1, kRenderFast, 16, 30, 40, 93, 88, -1.3L, -0.9L, 0.7L, 1.1L, 50, true},
    {"fast", 1, kRenderFast, 8, 41, 7, 118, 69, -0.75L, 0.05L, -0.7L, 0.1L, 500},
};

void SetUp(FractalEngine& engine, const View& v) {
    engine.LoadTypeDefaults(v.type);
    if (v.type == 5) engine.SetSpecialValues(-0.123L, 0.745L, 0, 0);
    engine.SetWindow(v.x1, v.y1, v.x2, v.y2);
    engine.SetCorners(v.xmin, v.ymin, v.xmax, v.ymax);
    engine.SetRenderStyle(v.style);
    engine.SetMaxIteration(v.limit);
    engine.SetPercents(100, 75, 50);
    engine.params.Xwinkel = 20;
    engine.params.Ywinkel = 35;
    engine.SetPosition(0, 0);
}

// One Draw, with the hashing formula put in after the preparation.
void DrawOnce(FractalEngine& engine, Screen& screen, const View& v, unsigned threads) {
    DrawOptions options;
    options.threads = threads;
    if (!v.hashed) {
        Draw(engine, screen.device, screen.machine, options);
        return;
    }
    testing_passes::PrepareWith(engine, testing_passes::HashFormula);
    switch (v.style) {
        case kRenderNormal: DrawNormal(engine, screen.device, screen.machine, options); break;
        case kRenderSphere: DrawSphere(engine, screen.device, screen.machine, options); break;
        default: DrawFast(engine, screen.device, screen.machine, options); break;
    }
}

Screen& ScreenFor(std::uint8_t bits) {
    static Screen s8(320, 200, 8), s16(320, 200, 16), s24(320, 200, 24);
    Screen& screen = bits == 8 ? s8 : bits == 16 ? s16 : s24;
    screen.Fill(0xEE);
    FlushKeys(screen.machine);
    return screen;
}

struct Drawing {
    std::vector<std::uint8_t> bytes;
    std::int32_t posx = 0, posy = 0;
};

// Draws the view with an Esc at each of `escAtPolls` in turn (a Draw each),
// then once more to the end.
Drawing DrawInPieces(const View& v, unsigned threads, std::initializer_list<std::int64_t> escAtPolls) {
    Screen& screen = ScreenFor(v.bits);
    FractalEngine engine;
    SetUp(engine, v);
    for (const std::int64_t poll : escAtPolls) {
        KeyAtPoll esc(screen.machine, poll);
        DrawOnce(engine, screen, v, threads);
    }
    DrawOnce(engine, screen, v, threads);
    return {screen.Bytes(), engine.params.posx, engine.params.posy};
}

std::string Describe(const View& v, unsigned threads, std::int64_t first, std::int64_t second) {
    return std::string(v.what) + ", " + (threads == 1 ? "one thread" : "all threads") + ", Esc after row " +
           std::to_string(first) + (second > 0 ? " and " + std::to_string(second) + " rows more" : "");
}

TEST(Resume, DrawingsFinishedInPiecesEqualTheDrawingInOneGo) {
    for (const View& v : kViews) {
        const Drawing whole = DrawInPieces(v, 1, {});
        const std::int64_t rows = v.y2 - v.y1 + 1;
        for (const unsigned threads : {1u, 0u}) {
            ASSERT_EQ(DrawInPieces(v, threads, {}).bytes, whole.bytes) << v.what;
            // The Fast pass polls once a row of blocks: its k are counted in those.
            const std::int64_t middle = rows / 2 / (v.style == kRenderFast ? 5 : 1);
            for (const std::int64_t k : {std::int64_t{1}, std::int64_t{4}, middle})
                for (const std::int64_t again : {std::int64_t{0}, std::int64_t{3}}) {
                    const Drawing pieces =
                        again == 0 ? DrawInPieces(v, threads, {k}) : DrawInPieces(v, threads, {k, again});
                    EXPECT_TRUE(pieces.bytes == whole.bytes) << Describe(v, threads, k, again);
                    EXPECT_EQ(pieces.posx, whole.posx) << Describe(v, threads, k, again);
                    EXPECT_EQ(pieces.posy, whole.posy) << Describe(v, threads, k, again);
                }
        }
    }
}

// Where the pass's walk is at column c and row r, and the pixel a single
// point computed there gives.
struct Point {
    Real80 x, y;
};

PixelColour PixelAt(FractalEngine& engine, std::uint8_t bits, Point p) {
    return PixelFor(engine, bits, testing_passes::Colour(engine, p.x, p.y));
}

bool Same(PixelColour a, PixelColour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// A 14 x 10 window whose steps do not add up to the corners exactly: the
// last column lies where 13 additions of stepX arrive, not at xmax, and the
// last row where 9 subtractions of stepY arrive, not at ymin. The
// Fast pass's grid covers 10 x 5 pixels of it; the rest is margin, drawn
// with the Normal pass's pixels.
TEST(Resume, LastColumnAndRowShowThePointsThePassWalksTo) {
    constexpr std::int32_t kX1 = 10, kY1 = 20, kX2 = 23, kY2 = 29;
    for (const std::uint8_t style : {kRenderNormal, kRenderFast})
        for (const unsigned threads : {1u, 0u}) {
            Screen screen(320, 200, 24);
            FractalEngine engine;
            engine.SetWindow(kX1, kY1, kX2, kY2);
            engine.SetCorners(-1.3L, -0.93L, 0.7L, 1.1L);
            engine.SetPercents(100, 75, 50);
            engine.SetRenderStyle(style);
            engine.SetPosition(0, 0);
            const View hashed{"", 1, style, 24, kX1, kY1, kX2, kY2, 0, 0, 0, 0, 50, true};
            DrawOnce(engine, screen, hashed, threads);
            const std::string where = "style " + std::to_string(style) + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(engine.params.posx, style == kRenderFast ? engine.spanX : 0) << where;
            EXPECT_EQ(engine.params.posy, style == kRenderFast ? engine.spanY : engine.spanY + 1) << where;

            const auto point = [&](std::int32_t c, std::int32_t r) {
                return Point{testing_passes::WalkedX(engine, c), testing_passes::WalkedY(engine, r)};
            };
            ASSERT_NE(point(engine.spanX, 0).x, engine.params.xmax);
            ASSERT_NE(point(0, engine.spanY).y, engine.params.ymin);
            const auto shown = [&](std::int32_t c, std::int32_t r) {
                PixelColour p;
                screen.device.GetPixel(kX1 + c, kY1 + r, p);
                return p;
            };
            int atTheEdge = 0;
            for (std::int32_t r = 0; r <= engine.spanY; ++r) {
                EXPECT_TRUE(Same(shown(engine.spanX, r), PixelAt(engine, 24, point(engine.spanX, r))))
                    << where << " row " << r;
                atTheEdge += Same(shown(engine.spanX, r), PixelAt(engine, 24, {engine.params.xmax, point(0, r).y}));
            }
            int atTheBottom = 0;
            for (std::int32_t c = 0; c <= engine.spanX; ++c) {
                EXPECT_TRUE(Same(shown(c, engine.spanY), PixelAt(engine, 24, point(c, engine.spanY))))
                    << where << " column " << c;
                atTheBottom += Same(shown(c, engine.spanY), PixelAt(engine, 24, {point(c, 0).x, engine.params.ymin}));
            }
            EXPECT_LT(atTheEdge, engine.spanY + 1) << where << ": the last column looks computed at xmax";
            EXPECT_LT(atTheBottom, engine.spanX + 1) << where << ": the last row looks computed at ymin";
            // Nothing beyond the window.
            for (std::int32_t r = -1; r <= engine.spanY + 1; ++r) {
                EXPECT_EQ(screen.Index(kX1 - 1, kY1 + r), 0xEE);
                EXPECT_EQ(screen.Index(kX2 + 1, kY1 + r), 0xEE);
            }
            for (std::int32_t c = -1; c <= engine.spanX + 1; ++c) {
                EXPECT_EQ(screen.Index(kX1 + c, kY1 - 1), 0xEE);
                EXPECT_EQ(screen.Index(kX1 + c, kY2 + 1), 0xEE);
            }
        }
}

// An earlier version left a complete drawing at posy = spanY; continuing
// such a record draws the last row and nothing else.
TEST(Resume, ARecordCompleteByTheEarlierRuleDrawsJustItsLastRow) {
    Screen whole, resumed;
    FractalEngine engine;
    engine.SetWindow(5, 6, 60, 40);
    engine.SetCorners(-0.75L, 0.05L, -0.7L, 0.1L);
    engine.SetPosition(0, 0);
    Draw(engine, whole.device, whole.machine);
    ASSERT_EQ(engine.params.posy, engine.spanY + 1);
    engine.SetPosition(0, engine.spanY);
    Draw(engine, resumed.device, resumed.machine);
    EXPECT_EQ(engine.params.posy, engine.spanY + 1);
    for (std::int32_t y = 0; y < 200; ++y)
        for (std::int32_t x = 0; x < 320; ++x)
            ASSERT_EQ(resumed.Index(x, y), y == 40 && x >= 5 && x <= 60 ? whole.Index(x, y) : 0xEE) << x << "," << y;
}

}  // namespace
}  // namespace vessantor
