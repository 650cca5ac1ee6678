/*
 * Tests the extended memory driver: installation check, free memory query, allocation, release and
 * moves. Blocks live in Machine::xms under the handle that XmsAllocate returns in dx, and that
 * handle is needed for each later move or release. In results ax is 1 for success and 0 for
 * failure, with the reason in bl, except that the query puts the free KiB in ax.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/machine.hpp"
#include "platform/xms.hpp"

namespace vessantor {
namespace {

Machine WithXms(std::uint32_t freeKB) {
    HardwareProfile p;
    p.xmsFreeKB = freeKB;
    return Machine(p);
}

TEST(XmsDriver, AbsentDriverAnswersNothing) {
    HardwareProfile p;
    p.xmsPresent = false;
    Machine m(p);
    EXPECT_EQ(XmsInstallationCheck(m), 0x00);
    EXPECT_EQ(XmsQueryFree(m).bl, xms_error::kNotImplemented);
    EXPECT_EQ(XmsAllocate(m, 1).ax, 0);
    EXPECT_EQ(XmsFree(m, 1).ax, 0);
    std::array<std::uint8_t, 2> b{};
    EXPECT_EQ(XmsMove(m, XmsMoveRecord{2, 0, 0, 0, 0}, b, b).ax, 0);
}

TEST(XmsDriver, QueryReportsSixteenBitKiB) {
    EXPECT_EQ(XmsInstallationCheck(WithXms(100)), 0x80);
    EXPECT_EQ(XmsQueryFree(WithXms(100)).ax, 100);
    // 200000 does not fit in 16 bits, so the answer stops at 0xFFFF instead of wrapping.
    EXPECT_EQ(XmsQueryFree(WithXms(200000)).ax, 0xFFFF);
    const XmsResult none = XmsQueryFree(WithXms(0));
    EXPECT_EQ(none.ax, 0);
    EXPECT_EQ(none.bl, xms_error::kOutOfMemory);
}

TEST(XmsDriver, AllocateAndFreeAccountForMemory) {
    Machine m = WithXms(100);
    const XmsResult a = XmsAllocate(m, 60);
    ASSERT_EQ(a.ax, 1);
    EXPECT_EQ(m.xms.blocks.at(a.dx).size(), 60u * 1024);
    EXPECT_EQ(XmsQueryFree(m).ax, 40);
    EXPECT_EQ(XmsAllocate(m, 41).bl, xms_error::kOutOfMemory);
    EXPECT_EQ(XmsFree(m, static_cast<std::uint16_t>(a.dx + 1)).bl, xms_error::kInvalidHandle);
    EXPECT_EQ(XmsFree(m, a.dx).ax, 1);
    EXPECT_EQ(XmsFree(m, a.dx).bl, xms_error::kInvalidHandle);  // twice
    EXPECT_EQ(XmsQueryFree(m).ax, 100);
}

TEST(XmsDriver, HandlesRunOut) {
    Machine m = WithXms(1000);
    int granted = 0;
    while (XmsAllocate(m, 1).ax == 1) ++granted;
    // 32 blocks of 1 KiB leave 968 KiB free, so the refusal below comes from the handles and not
    // from memory.
    EXPECT_EQ(granted, 32);
    EXPECT_EQ(XmsAllocate(m, 1).bl, xms_error::kOutOfHandles);
}

TEST(XmsDriver, MovesRoundTripThroughABlock) {
    Machine m = WithXms(10);
    const std::uint16_t h = XmsAllocate(m, 1).dx;
    std::vector<std::uint8_t> out{1, 2, 3, 4, 5, 6};
    std::vector<std::uint8_t> back(6, 0);
    // A record holds length, source handle and offset, then destination handle and offset. Handle
    // 0 means the caller's buffer. The four bytes end exactly at the block's end, 1020 + 4 = 1024,
    // which is still allowed.
    ASSERT_TRUE(XmsMove(m, XmsMoveRecord{4, 0, 2, h, 1020}, out, {}).Ok());
    ASSERT_TRUE(XmsMove(m, XmsMoveRecord{4, h, 1020, 0, 0}, {}, back).Ok());
    EXPECT_EQ(back, (std::vector<std::uint8_t>{3, 4, 5, 6, 0, 0}));
}

TEST(XmsDriver, MovesOutsideABlockOrBufferAreRefusedUntouched) {
    Machine m = WithXms(10);
    const std::uint16_t h = XmsAllocate(m, 1).dx;
    std::vector<std::uint8_t> buffer(8, 0xAB);
    struct Case { XmsMoveRecord move; std::uint8_t error; };
    // The near misses matter most: 1022 + 4 = 1026 passes the 1024-byte block, and 7 + 2 = 9
    // passes the 8-byte buffer. 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and look valid.
    // 0xFFFFFFFE is even, so it gets past the length check that refuses 3 and must fail on range.
    const Case cases[] = {
        {{3, 0, 0, h, 0}, xms_error::kInvalidLength},
        {{2, 0, 0, 99, 0}, xms_error::kInvalidDestHandle},
        {{2, 99, 0, 0, 0}, xms_error::kInvalidSourceHandle},
        {{4, 0, 0, h, 1022}, xms_error::kInvalidDestOffset},
        {{2, 0, 0, h, 0xFFFFFFFF}, xms_error::kInvalidDestOffset},
        {{10, 0, 0, h, 0}, xms_error::kInvalidSourceOffset},  // more than the buffer holds
        {{4, h, 1022, 0, 0}, xms_error::kInvalidSourceOffset},
        {{0xFFFFFFFE, h, 0, 0, 0}, xms_error::kInvalidSourceOffset},
        {{2, h, 0, 0, 7}, xms_error::kInvalidDestOffset},
    };
    for (const Case& c : cases) {
        const XmsResult r = XmsMove(m, c.move, buffer, buffer);
        EXPECT_EQ(r.ax, 0);
        EXPECT_EQ(r.bl, c.error) << c.move.length << " " << c.move.sourceOffset << " " << c.move.destOffset;
    }
    // All cases shared this buffer and block, so one check after the loop shows that no refused
    // move copied even a part.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(8, 0xAB));
    EXPECT_TRUE(m.xms.blocks.at(h) == ZeroedBytes(1024));
}

}  // namespace
}  // namespace vessantor
