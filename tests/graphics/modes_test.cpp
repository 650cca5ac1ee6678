/*
 * Checks how a requested size and depth become a row of the mode table, what the device reports
 * afterwards, and what remains when a request fails. Hardware profiles switch modes, VESA, window
 * A or extended memory off, and the machine's counters show which calls the device really made.
 * Row numbers run from 1 to 20 with 0 for no mode, while the table and the profile's bit set count
 * from 0. The last test covers the memory the device reserves at creation and releases at
 * destruction.
 */
#include <gtest/gtest.h>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// Rows are 1-based and the bits 0-based, hence the shift by one. With last below first, as in
// OnlyRows(1, 0), the loop does not run and the card supports no mode.
HardwareProfile OnlyRows(int first, int last) {
    HardwareProfile p;
    p.supportedModes.reset();
    for (int row = first; row <= last; ++row) p.supportedModes.set(static_cast<std::size_t>(row - 1));
    return p;
}

TEST(Modes, TableIsAddressedByDepthAndResolution) {
    constexpr int kBits[] = {8, 15, 16, 24};
    constexpr int kWidths[] = {320, 640, 800, 1024, 1280};
    for (int d = 0; d < 4; ++d)
        for (int r = 1; r <= 5; ++r) {
            // Five widths per depth: d = 2 and r = 2 give index 11, which is row 12, 640 wide at
            // 16 bits.
            const VideoModeRow& row = VideoModeTable[d * 5 + r - 1];
            EXPECT_EQ(row.bits, kBits[d]);
            EXPECT_EQ(row.width, kWidths[r - 1]);
        }
    EXPECT_EQ(VideoModeTable[0].mode, 0x13);
    EXPECT_EQ(VideoModeTable[19].mode, 0x11B);
}

TEST(Modes, RequestsChooseRowsByTheLargerClass) {
    struct Case {
        std::uint16_t x, y;
        std::uint8_t bits;
        std::uint16_t row, mode, maxX, maxY;
    };
    // Each axis is rounded up by itself, and the larger class picks the row. 320 x 1024 at 15 bits
    // needs the 1280 x 1024 mode, row 10, yet maxX stays 319. A size and its highest coordinate
    // ask for the same thing: 319 and 320 both end in maxX 319.
    const Case cases[] = {
        {319, 199, 8, 1, 0x13, 319, 199},      {320, 200, 8, 1, 0x13, 319, 199},
        {0, 0, 8, 1, 0x13, 319, 199},          {639, 199, 8, 2, 0x101, 639, 199},
        {639, 199, 16, 12, 0x111, 639, 199},   {320, 1024, 15, 10, 0x119, 319, 1023},
        {800, 600, 15, 8, 0x113, 799, 599},    {1024, 768, 24, 19, 0x118, 1023, 767},
        {1280, 1024, 24, 20, 0x11B, 1279, 1023}, {321, 201, 24, 17, 0x112, 639, 479},
    };
    for (const Case& c : cases) {
        // A new machine per case starts the window call counter at zero, so the exact counts below
        // hold.
        Machine m;
        GraphicsDevice device(m);
        ASSERT_EQ(device.SetGraphMode(c.x, c.y, c.bits), ErrorCode::NoError) << c.x << "x" << c.y;
        EXPECT_EQ(device.status(), ErrorCode::NoError);
        EXPECT_EQ(device.modeIndex(), c.row);
        EXPECT_EQ(m.video.mode.number, c.mode);
        EXPECT_EQ(device.bits(), c.bits);
        EXPECT_EQ(device.MaxX(), c.maxX);
        EXPECT_EQ(device.MaxY(), c.maxY);
        EXPECT_EQ(device.bankWindow().bank, 0);
        if (c.mode == 0x13) {
            EXPECT_EQ(device.bytesPerLine(), 320);
            EXPECT_EQ(m.video.windowCalls, 0u);  // the BIOS mode needs no bank call
        } else {
            EXPECT_EQ(device.bankWindow().sizeBytes, 65536);
            EXPECT_EQ(device.bankWindow().granularityKB, 64);
            EXPECT_EQ(m.video.windowCalls, 1u);  // the window is always placed on bank 0
        }
    }
}

TEST(Modes, BadRequestsLeaveTheModeInUse) {
    struct Case { std::uint16_t x, y; std::uint8_t bits; };
    // One past the largest width, one past the largest height, two depths the table lacks, and the
    // largest 16-bit sizes.
    for (const Case c : {Case{1281, 200, 8}, Case{320, 1025, 8}, Case{320, 200, 32}, Case{320, 200, 0},
                         Case{65535, 65535, 24}}) {
        Machine m;
        GraphicsDevice device(m);
        ASSERT_EQ(device.SetGraphMode(640, 480, 16), ErrorCode::NoError);
        // Counted after the good mode was set, so an equal count later proves that the refused
        // request never reached the card.
        const auto sets = m.video.modeSets;
        EXPECT_EQ(device.SetGraphMode(c.x, c.y, c.bits), ErrorCode::ModeUnsupported);
        EXPECT_EQ(device.status(), ErrorCode::ModeUnsupported);
        EXPECT_EQ(m.video.modeSets, sets);
        EXPECT_EQ(m.video.mode.number, 0x111);
        EXPECT_EQ(device.bits(), 16);
        EXPECT_EQ(device.modeIndex(), 12);
    }
}

TEST(Modes, WithoutVesaOnlyTheBiosModeWorks) {
    HardwareProfile p;
    p.vesaPresent = false;
    Machine m(p);
    GraphicsDevice device(m);
    EXPECT_FALSE(device.VesaPresent());
    // Row 1 is left out because it is the BIOS mode, which is set without VESA.
    for (std::uint16_t row = 2; row <= 20; ++row) {
        EXPECT_EQ(device.SetModeByIndex(row), ErrorCode::NoVesa) << row;
        EXPECT_EQ(device.modeIndex(), 0);
        EXPECT_EQ(device.bits(), VideoModeTable[row - 1].bits);  // taken whether or not the mode was set
    }
    EXPECT_EQ(device.SetGraphMode(320, 200, 8), ErrorCode::NoError);
    EXPECT_EQ(device.modeIndex(), 1);
    EXPECT_EQ(m.video.mode.number, 0x13);
}

// Unlike a request that fits no row, 1280 x 1024 at 8 bits has a row, number 5, which this card
// lacks. The attempt fails after the row was chosen, and the device then holds no mode.
TEST(Modes, UnsupportedModeGivesSixAndForgetsTheMode) {
    Machine m(OnlyRows(1, 4));
    GraphicsDevice device(m);
    ASSERT_EQ(device.SetGraphMode(640, 480, 8), ErrorCode::NoError);
    EXPECT_EQ(device.SetGraphMode(1280, 1024, 8), ErrorCode::ModeUnsupported);
    EXPECT_EQ(device.modeIndex(), 0);
    EXPECT_EQ(device.SetVesaMode(0x150), ErrorCode::ModeUnsupported);  // unknown to the card
    EXPECT_EQ(device.SetModeByIndex(0), ErrorCode::ModeUnsupported);
    EXPECT_EQ(device.SetModeByIndex(21), ErrorCode::ModeUnsupported);
    // Nothing is drawn through fields that no longer describe the screen.
    device.PutPixel(10, 10, {7, 0, 0});
    // The byte this pixel would take in the earlier 640-wide mode, offset 6410.
    EXPECT_EQ(m.video.memory[10 * 640 + 10], 0);
}

TEST(Modes, ReadOnlyWindowAMakesTheDeviceUseWindowB) {
    HardwareProfile p;
    p.windowAWritable = false;
    Machine m(p);
    GraphicsDevice device(m);
    ASSERT_EQ(device.SetGraphMode(640, 480, 8), ErrorCode::NoError);
    EXPECT_EQ(device.bankWindow().number, 1);
    EXPECT_EQ(device.bankWindow().segment, 0xB000);
    device.PutPixel(639, 479, {9, 0, 0});
    EXPECT_EQ(m.video.memory[479 * 640 + 639], 9);
    // The last pixel is byte 307199, which lies in bank 4. With 64 KB granularity, position and
    // bank are the same number.
    EXPECT_EQ(m.video.windowPosition[1], (479 * 640 + 639) >> 16);
    // Window A stays where it was, because bank switches now go to window B.
    EXPECT_EQ(m.video.windowPosition[0], 0);
    PixelColour c;
    device.GetPixel(639, 479, c);
    EXPECT_EQ(c.red, 9);
}

TEST(Modes, LargestModeKBFollowsTheCard) {
    struct Case { HardwareProfile profile; std::uint16_t kb; };
    HardwareProfile noVesa;
    noVesa.vesaPresent = false;
    HardwareProfile none = OnlyRows(1, 0);
    // The result is at least the size of the largest supported picture: 1280 x 1024 at 24 bits
    // takes 3840 KB and gives 4096, and 1024 x 768 at 8 bits takes 768 KB and gives 1024. Without
    // VESA it is 0, although mode 0x13 still works.
    for (const Case& c : {Case{HardwareProfile{}, 4096}, Case{OnlyRows(1, 4), 1024}, Case{OnlyRows(1, 1), 256},
                          Case{OnlyRows(1, 9), 2048}, Case{noVesa, 0}, Case{none, 0}}) {
        Machine m(c.profile);
        GraphicsDevice device(m);
        EXPECT_EQ(device.LargestModeKB(), c.kb);
    }
}

TEST(Modes, ModeSupportedNeedsVesaAndTheAttributeBit) {
    HardwareProfile p = OnlyRows(1, 2);
    Machine m(p);
    GraphicsDevice device(m);
    EXPECT_TRUE(device.ModeSupported(0x13));
    EXPECT_TRUE(device.ModeSupported(0x101));
    // 800 x 600 in 256 colours is row 3, which this profile leaves out.
    EXPECT_FALSE(device.ModeSupported(0x103));
    EXPECT_FALSE(device.ModeSupported(0x1FF));
}

TEST(Modes, ColourCountFollowsTheBits) {
    Machine m;
    GraphicsDevice device(m);
    EXPECT_EQ(device.ColourCount(), 0u);  // no mode yet
    struct Case { std::uint8_t bits; std::uint32_t colours; };
    // The count is 2 to the power of the depth, so 15 bits give 32768 although such a pixel fills
    // two bytes.
    for (const Case c : {Case{8, 256}, Case{15, 32768}, Case{16, 65536}, Case{24, 16777216}}) {
        ASSERT_EQ(device.SetGraphMode(320, 200, c.bits), ErrorCode::NoError);
        EXPECT_EQ(device.ColourCount(), c.colours);
    }
}

TEST(Modes, CreationReservesTheStore) {
    struct Case { HardwareProfile profile; std::int32_t bytes; };
    auto xms = [](std::uint32_t kb, HardwareProfile p = {}) {
        p.xmsFreeKB = kb;
        return p;
    };
    HardwareProfile noXms;
    noXms.xmsPresent = false;
    HardwareProfile noVesa;
    noVesa.vesaPresent = false;
    // The store is LargestModeKB plus 1 KB, cut to the free extended memory: 4096 + 1 gives 4097
    // KB, but 1000 KB free gives 1000. With a single KB free nothing is reserved. Without VESA the
    // largest mode counts as 0 KB, which leaves the extra 1 KB.
    for (const Case& c : {Case{HardwareProfile{}, 4097 * 1024}, Case{OnlyRows(1, 1), 257 * 1024},
                          Case{xms(1000), 1000 * 1024}, Case{xms(4097), 4097 * 1024}, Case{xms(2), 2048},
                          Case{xms(1), 0}, Case{xms(0), 0}, Case{noXms, 0}, Case{noVesa, 1024}}) {
        Machine m(c.profile);
        {
            // The inner scope destroys the device while the machine still exists, so the check
            // after it can look for leftover blocks.
            GraphicsDevice device(m);
            EXPECT_EQ(device.storeBytes(), c.bytes);
            EXPECT_EQ(device.store().size(), c.bytes);
            // A device without a store is still usable: getting no memory is not reported as an
            // error.
            EXPECT_EQ(device.status(), ErrorCode::NoError);
            EXPECT_EQ(device.modeIndex(), 0);
            EXPECT_EQ(device.bankWindow().segment, 0xA000);
        }
        EXPECT_TRUE(m.xms.blocks.empty());  // destruction released the block
    }
}

}  // namespace
}  // namespace vessantor
