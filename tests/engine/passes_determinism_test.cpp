// Every fractal type in every render style and depth gives the same frame
// buffer on one thread, on several, and in the literal one-thread order.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/worker_pool.hpp"
#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::KeyAtPoll;
using testing_passes::Screen;

struct Picture {
    std::uint16_t type;
    std::uint8_t style;
    std::uint8_t invers;
};

void Configure(FractalEngine& engine, const Picture& s) {
    engine.LoadTypeDefaults(s.type);
    engine.SetWindow(5, 3, 37, 29);  // small, and away from the screen's corner
    engine.SetPosition(0, 0);
    engine.SetRenderStyle(s.style);
    engine.SetInvers(s.invers);
    engine.SetMaxIteration(16);
    engine.params.Xwinkel = 15;
    engine.params.Ywinkel = 40;
}

struct Result {
    std::vector<std::uint8_t> bytes;
    std::int32_t posx, posy;
};

// Machines are costly to build (video memory, extended memory): one per
// depth serves every picture, cleared before each.
Screen& ScreenFor(std::uint8_t bits) {
    static Screen s8(320, 200, 8), s15(320, 200, 15), s16(320, 200, 16), s24(320, 200, 24);
    Screen& screen = bits == 8 ? s8 : bits == 15 ? s15 : bits == 16 ? s16 : s24;
    screen.Fill(0xEE);
    FlushKeys(screen.machine);
    return screen;
}

Result Render(const Picture& s, std::uint8_t bits, WorkerPool* pool, std::int64_t escAtPoll = 0) {
    Screen& screen = ScreenFor(bits);
    FractalEngine engine;
    Configure(engine, s);
    DrawOptions options;
    options.threads = 1;
    options.pool = pool;
    if (escAtPoll > 0) {
        KeyAtPoll esc(screen.machine, escAtPoll);
        Draw(engine, screen.device, screen.machine, options);
    } else {
        Draw(engine, screen.device, screen.machine, options);
    }
    return {screen.Bytes(), engine.params.posx, engine.params.posy};
}

Result Model(const Picture& s, std::uint8_t bits) {
    Screen& screen = ScreenFor(bits);
    FractalEngine engine;
    Configure(engine, s);
    engine.PrepareDraw();
    testing_passes::ModelPass(engine, screen.device, screen.machine);
    return {screen.Bytes(), engine.params.posx, engine.params.posy};
}

std::string Describe(const Picture& s, int bits) {
    return "type " + std::to_string(s.type) + " style " + std::to_string(s.style) + " invers " +
           std::to_string(s.invers) + " bits " + std::to_string(bits);
}

TEST(PassDeterminism, EveryTypeStyleAndDepthGivesTheSameBytesOnAnyThreadCount) {
    WorkerPool four(4), seven(7);
    for (std::uint16_t type = 1; type <= 18; ++type)
        for (std::uint8_t style : {0, 1, 2})
            for (std::uint8_t invers : {0, 1})
                for (std::uint8_t bits : {8, 15, 16, 24}) {
                    const Picture s{type, style, invers};
                    const Result one = Render(s, bits, nullptr);
                    for (WorkerPool* pool : {&four, &seven}) {
                        const Result many = Render(s, bits, pool);
                        ASSERT_EQ(one.bytes, many.bytes) << Describe(s, bits) << ", " << pool->Size() << " threads";
                        ASSERT_EQ(one.posx, many.posx) << Describe(s, bits);
                        ASSERT_EQ(one.posy, many.posy) << Describe(s, bits);
                    }
                    if (bits != 8) continue;
                    const Result model = Model(s, bits);
                    ASSERT_EQ(one.bytes, model.bytes) << Describe(s, bits) << " against the one-thread order";
                    ASSERT_EQ(one.posx, model.posx) << Describe(s, bits);
                    ASSERT_EQ(one.posy, model.posy) << Describe(s, bits);
                }
}

TEST(PassDeterminism, AnEscAtAChosenRowLeavesTheSamePictureAndPosition) {
    WorkerPool seven(7);
    for (std::uint8_t style : {0, 1, 2})
        for (std::int64_t poll : {1, 5}) {
            const Picture s{1, style, 0};
            const Result one = Render(s, 24, nullptr, poll);
            const Result many = Render(s, 24, &seven, poll);
            EXPECT_EQ(one.bytes, many.bytes) << Describe(s, 24) << ", Esc at poll " << poll;
            EXPECT_EQ(one.posx, many.posx);
            EXPECT_EQ(one.posy, many.posy);
        }
}

TEST(WorkerPool, RunsItemsAheadButHandsThemBackInOrder) {
    WorkerPool pool(3);
    RenderContext ctx;
    std::vector<std::int64_t> seen;
    RunInOrder(
        &pool, ctx, 100,
        [](std::int64_t item, RenderContext&, ItemBuffer& out) {
            out.AddRun(static_cast<std::int32_t>(item), 0, 1, 1)[0] = static_cast<std::uint8_t>(item);
        },
        [&](std::int64_t item, const ItemBuffer& out) {
            // Slots are reused: a buffer holds its own item's run and nothing older.
            EXPECT_EQ(out.runs.size(), 1u);
            EXPECT_EQ(out.runs.at(0).y, item);
            EXPECT_EQ(out.bytes.size(), 1u);
            EXPECT_EQ(out.bytes.at(0), static_cast<std::uint8_t>(item));
            seen.push_back(item);
            return item < 41;
        });
    ASSERT_EQ(seen.size(), 42u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<std::int64_t>(i));
}

// Shares of one pool: the waiting tasks of the lowest rank start first, each
// rank's in the order posted, whatever order the shares posted in; a share
// runs on the pool's workers and reports their number.
TEST(WorkerPool, SharesTakeTheWorkersInTheOrderOfTheirRanks) {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::vector<int> order;
    const auto note = [&](int what) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    };
    {
        WorkerPool pool(1);
        WorkerPool later(pool, 7), earlier(pool, 3);
        EXPECT_EQ(later.Size(), 1u);
        // The one worker waits here while the others are posted.
        pool.Post([&] {
            std::unique_lock<std::mutex> lock(mutex);
            opened.wait(lock, [&] { return open; });
        });
        later.PostRange(70, 2, [&](std::int64_t i) { return std::function<void()>([&, i] { note(int(i)); }); });
        earlier.Post([&] { note(30); });
        pool.Post([&] { note(0); });
        earlier.Post([&] { note(31); });
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }  // the pool runs what is queued before it ends
    EXPECT_EQ(order, (std::vector<int>{0, 30, 31, 70, 71}));
}

}  // namespace
}  // namespace vessantor

namespace vessantor {
namespace {

// With a formula that tells every bit of its point apart, each pixel shows
// whether it was computed at exactly the point of the one-thread order
// (repeated additions and subtractions, resume column in the first row; a
// resume position before the window placed by multiplication).
TEST(PassDeterminism, PixelsAreComputedAtTheBitExactPointsOfTheOneThreadOrder) {
    struct Start {
        std::int32_t posx, posy;
    };
    for (std::uint8_t style : {0, 1, 2})
        for (const Start start : {style == 1 ? Start{120, 60} : Start{33, 17}, Start{-5, -3}})
            for (unsigned threads : {1u, 5u}) {
                Screen screen, model;
                FractalEngine engine, reference;
                for (FractalEngine* e : {&engine, &reference}) {
                    e->SetWindow(-7, 4, 250, 190);
                    e->SetCorners(-1.3L, -0.9L, 0.7L, 1.1L);
                    e->SetRenderStyle(style);
                    e->SetPosition(start.posx, start.posy);
                    testing_passes::PrepareWith(*e, testing_passes::HashFormula);
                }
                DrawOptions options;
                options.threads = threads;
                if (style == 0) DrawNormal(engine, screen.device, screen.machine, options);
                if (style == 1) DrawSphere(engine, screen.device, screen.machine, options);
                if (style == 2) DrawFast(engine, screen.device, screen.machine, options);
                testing_passes::ModelPass(reference, model.device, model.machine);
                EXPECT_EQ(screen.Bytes(), model.Bytes()) << "style " << int(style) << ", " << threads
                                                         << " threads, from (" << start.posx << ", " << start.posy << ")";
                EXPECT_EQ(engine.params.posx, reference.params.posx);
                EXPECT_EQ(engine.params.posy, reference.params.posy);
            }
}

}  // namespace
}  // namespace vessantor

namespace vessantor {
namespace {

// Whole rows go to the screen in block moves: across bank boundaries, with
// 24-bit pixels straddling them, partly off the screen, in every depth, the
// bytes are those of the pixel-by-pixel order.
TEST(PassDeterminism, RowsAcrossBankBoundariesMatchPixelByPixelPlotsInEveryDepth) {
    for (std::uint8_t bits : {8, 15, 16, 24})
        for (std::uint8_t style : {0, 1, 2}) {
            // The smallest screens with more than one bank in each depth.
            const std::uint16_t width = bits == 8 ? 640 : 320, height = bits == 8 ? 480 : 200;
            Screen screen(width, height, bits), model(width, height, bits);
            FractalEngine engine, reference;
            for (FractalEngine* e : {&engine, &reference}) {
                e->SetWindow(-13, -9, width + 11, height + 7);  // beyond the screen on every side
                e->SetCorners(-1.3L, -0.9L, 0.7L, 1.1L);
                e->SetRenderStyle(style);
                e->SetPercents(100, 75, 50);
                e->SetPosition(0, 0);
                testing_passes::PrepareWith(*e, testing_passes::HashFormula);
            }
            DrawOptions options;
            options.threads = 3;
            if (style == 0) DrawNormal(engine, screen.device, screen.machine, options);
            if (style == 1) DrawSphere(engine, screen.device, screen.machine, options);
            if (style == 2) DrawFast(engine, screen.device, screen.machine, options);
            testing_passes::ModelPass(reference, model.device, model.machine);
            ASSERT_TRUE(screen.Bytes() == model.Bytes()) << "bits " << int(bits) << " style " << int(style);
            EXPECT_EQ(engine.params.posx, reference.params.posx);
            EXPECT_EQ(engine.params.posy, reference.params.posy);
        }
}

}  // namespace
}  // namespace vessantor
