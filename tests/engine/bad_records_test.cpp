// Records from parameter files may hold anything. Every one of them must draw
// to the end, in every render style and colouring, without undefined
// behaviour (the sanitizer build runs this with float-cast-overflow on) and
// with the same bytes on one thread and on several.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/draw.hpp"
#include "engine/param_file.hpp"
#include "engine/type_table.hpp"
#include "engine/worker_pool.hpp"
#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::Screen;

constexpr Real80 kNaN = std::numeric_limits<Real80>::quiet_NaN();
constexpr Real80 kInf = std::numeric_limits<Real80>::infinity();

struct BadRecord {
    const char* what;
    std::function<void(FractalParams&)> spoil;
};

const BadRecord kBadRecords[] = {
    {"NaN corners", [](FractalParams& p) { p.xmin = kNaN; p.ymax = kNaN; }},
    {"infinite corners", [](FractalParams& p) { p.xmin = -kInf; p.xmax = kInf; }},
    {"NaN specials", [](FractalParams& p) { p.specialValues = {kNaN, kNaN, kNaN, kNaN}; }},
    {"infinite specials", [](FractalParams& p) { p.specialValues = {kInf, -kInf, kInf, -kInf}; }},
    {"huge specials", [](FractalParams& p) { p.specialValues = {1e4000L, -1e4000L, 1e30L, 70000}; }},
    {"bailout 0", [](FractalParams& p) { p.bailout = 0; }},
    {"bailout -1", [](FractalParams& p) { p.bailout = -1; }},
    {"bailout NaN", [](FractalParams& p) { p.bailout = kNaN; }},
    {"colorsUsed huge", [](FractalParams& p) { p.colorsUsed = std::numeric_limits<std::int32_t>::max(); }},
    {"colorsUsed negative", [](FractalParams& p) { p.colorsUsed = std::numeric_limits<std::int32_t>::min(); }},
    {"angles NaN", [](FractalParams& p) { p.Xwinkel = kNaN; p.Ywinkel = kInf; }},
    {"a single point", [](FractalParams& p) { p.xmin = p.xmax = 0.25L; p.ymin = p.ymax = 0.5L; }},
};

// Every type number a file may carry (0, the catalogue, beyond it), every
// colouring style including the undefined ones, every render style.
TEST(BadRecords, DrawToTheEndInEveryStyle) {
    // Screens and a pool made once: one screen a depth and thread count.
    Screen screens[2][2] = {{Screen(320, 200, 8), Screen(320, 200, 8)}, {Screen(320, 200, 24), Screen(320, 200, 24)}};
    WorkerPool pool(3);
    for (const BadRecord& bad : kBadRecords) {
        for (std::uint16_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 999}) {
            // The colouring does not depend on the render style: each
            // colouring on the Normal pass, each render style with Normal
            // colouring.
            const std::pair<std::uint8_t, std::uint8_t> styles[] = {
                {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {255, 0}, {0, 1}, {3, 1}, {0, 2}, {5, 2}};
            for (const auto& [drawStyle, renderStyle] : styles) {
                {
                    Screen* pair = screens[drawStyle % 2];
                    for (unsigned t = 0; t < 2; ++t) {
                        Screen& screen = pair[t];
                        screen.Fill(0xEE);
                        FractalEngine engine;
                        if (IsCatalogueType(type)) engine.LoadTypeDefaults(type);
                        engine.params.fractalType = type;
                        engine.SetWindow(0, 0, 12, 9);
                        engine.SetMaxIteration(30);
                        engine.SetDrawStyle(drawStyle);
                        engine.SetRenderStyle(renderStyle);
                        engine.SetInvers(type % 2 == 0 ? 1 : 0);
                        bad.spoil(engine.params);
                        DrawOptions options;
                        options.threads = 1;
                        options.pool = t == 0 ? nullptr : &pool;
                        Draw(engine, screen.device, screen.machine, options);
                        EXPECT_EQ(engine.params.drawStatus, 0);
                    }
                    EXPECT_EQ(pair[0].Bytes(), pair[1].Bytes()) << bad.what << ", type " << type << ", drawStyle "
                                                                << int(drawStyle) << ", renderStyle " << int(renderStyle);
                }
            }
        }
    }
}

// The largest iteration limit a record can hold, on the formulas whose
// results go past N (coprocessor JULIA and CHAOS give N + 1).
TEST(BadRecords, LargestIterationLimit) {
    for (std::uint16_t type : {1, 5, 11, 16}) {
        Screen screen;
        FractalEngine engine;
        engine.LoadTypeDefaults(type);
        engine.SetWindow(0, 0, 3, 3);
        engine.SetCorners(-0.01L, -0.01L, 0.01L, 0.01L);  // inside the set: every pixel runs to the limit
        engine.SetMaxIteration(65535);
        for (std::uint8_t drawStyle = 0; drawStyle <= 5; ++drawStyle) {
            engine.SetDrawStyle(drawStyle);
            engine.SetPosition(0, 0);
            Draw(engine, screen.device, screen.machine);
            EXPECT_EQ(engine.params.posy, 4) << type;
        }
    }
}

}  // namespace
}  // namespace vessantor

namespace vessantor {
namespace {

// A resume row billions of rows away from the sphere's centre.
TEST(BadRecords, SphereFarFromItsDisc) {
    Screen screen;
    FractalEngine engine;
    engine.SetRenderStyle(kRenderSphere);
    engine.SetWindow(0, std::numeric_limits<std::int32_t>::max(), 319, -2);
    engine.SetPosition(0, std::numeric_limits<std::int32_t>::min());
    Draw(engine, screen.device, screen.machine);
    EXPECT_EQ(engine.params.drawStatus, 0);
}

}  // namespace
}  // namespace vessantor

namespace vessantor {
namespace {

// tests/fixtures/vsr/far_resume.vsr: a 32 x 20 MANDELBROT whose resume
// position is (-2^31, -2^31). Its steps (1/8 in both directions) add up
// without rounding, so continuing from so far before the window arrives at
// the very points of a fresh drawing: same picture, same end position, in
// every render style.
TEST(BadRecords, ResumePositionTwoBillionPixelsBeforeTheWindow) {
    const std::string fixture = std::string(VESSANTOR_FIXTURES) + "/vsr/far_resume.vsr";
    for (const std::uint8_t style : {kRenderNormal, kRenderSphere, kRenderFast}) {
        Screen far, fresh;
        FractalEngine resumed, fromTop;
        ASSERT_EQ(LoadParams(resumed, fixture), ErrorCode::NoError);
        ASSERT_EQ(LoadParams(fromTop, fixture), ErrorCode::NoError);
        ASSERT_EQ(resumed.params.posx, std::numeric_limits<std::int32_t>::min());
        resumed.SetRenderStyle(style);
        fromTop.SetRenderStyle(style);
        fromTop.SetPosition(0, 0);
        Draw(resumed, far.device, far.machine);
        Draw(fromTop, fresh.device, fresh.machine);
        EXPECT_EQ(far.Bytes(), fresh.Bytes()) << int(style);
        EXPECT_EQ(resumed.params.posx, fromTop.params.posx) << int(style);
        EXPECT_EQ(resumed.params.posy, fromTop.params.posy) << int(style);
    }
}

}  // namespace
}  // namespace vessantor
