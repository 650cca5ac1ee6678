/*
 * Drives FramesInOrder with work that runs on other threads and checks what the test thread
 * receives. A factory gives work functions that fill the pixels of one index and return whether
 * that succeeded; the test waits for the next index, reads it when Ready and releases it to move
 * on. Counters and flags shared with the work are atomic.
 */
#include "export/frames_in_order.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vessantor {
namespace {

using namespace std::chrono_literals;

FramesInOrder::Wait WaitLong(FramesInOrder& frames) { return frames.WaitForNext(60s); }

// Later frames finish first (frame i sleeps less the higher i), yet they
// come in order, and no more than the limit are ever started and not yet
// released.
TEST(FramesInOrder, HandsFramesOverInOrderWithABoundedNumberHeld) {
    constexpr std::uint32_t kCount = 40;
    constexpr unsigned kInFlight = 5;
    std::atomic<int> held{0}, mostHeld{0};
    const FrameWorkFactory factory = [&] {
        return FrameWork([&](std::uint32_t index, std::vector<std::uint8_t>& pixels) {
            const int now = ++held;
            // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop
            // ends once another thread has stored as much.
            for (int seen = mostHeld.load(); now > seen && !mostHeld.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200 * ((kCount - index) % 7)));
            pixels.assign(3, static_cast<std::uint8_t>(index));
            return true;
        });
    };
    FramesInOrder frames(kCount, 4, kInFlight, factory);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(WaitLong(frames), FramesInOrder::Wait::Ready);
        EXPECT_EQ(frames.Next(), std::vector<std::uint8_t>(3, static_cast<std::uint8_t>(i)));
        // Counted down before Release, which may let a new frame start at once; the other way
        // round the count could reach 6 with the limit kept.
        --held;
        frames.Release();
    }
    EXPECT_LE(mostHeld.load(), static_cast<int>(kInFlight));
}

TEST(FramesInOrder, AFailedFrameIsReportedAndAFramePassedOverIsNotWaitedFor) {
    std::atomic<bool> slowMayEnd{false};
    const FrameWorkFactory factory = [&] {
        return FrameWork([&](std::uint32_t index, std::vector<std::uint8_t>& pixels) {
            if (index == 0)
                while (!slowMayEnd.load()) std::this_thread::sleep_for(1ms);
            pixels.assign(1, static_cast<std::uint8_t>(index));
            return index != 2;
        });
    };
    FramesInOrder frames(4, 2, 4, factory);
    EXPECT_EQ(frames.WaitForNext(20ms), FramesInOrder::Wait::NotYet);
    frames.Release();  // frame 0 passed over while it is still drawn
    ASSERT_EQ(WaitLong(frames), FramesInOrder::Wait::Ready);
    EXPECT_EQ(frames.Next()[0], 1);
    frames.Release();
    EXPECT_EQ(WaitLong(frames), FramesInOrder::Wait::Failed);
    frames.Release();
    // Frame 0 can end only now, and its late result must not appear in place of frame 3.
    slowMayEnd = true;
    ASSERT_EQ(WaitLong(frames), FramesInOrder::Wait::Ready);
    EXPECT_EQ(frames.Next()[0], 3);
}

}  // namespace
}  // namespace vessantor
