/*
 * Exercises the emulated VESA BIOS: the info blocks it fills, mode sets, and the 64 KiB windows
 * through which video memory is reached. HardwareProfile decides what the card offers, so tests
 * that need another card change the profile before they build the Machine from it. Calls return
 * the AX value, and a refused call is checked to leave mode or window as it was. VesaWindowControl
 * moves a window, and VideoWindow then gives the pointer into video memory that the move selected.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/machine.hpp"
#include "platform/vesa.hpp"

namespace vessantor {
namespace {

using Block = std::array<std::uint8_t, 256>;

// Reads a 16-bit field stored low byte first; at + 1 must still lie inside the block.
std::uint16_t Word(const Block& b, int at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

TEST(VesaBios, AbsentBiosLeavesAxAsCalled) {
    HardwareProfile p;
    p.vesaPresent = false;
    Machine m(p);
    Block b{};
    std::uint16_t dx = 0;
    // With no VESA BIOS nobody changes AX, so the caller gets its own function number back, 0x4F00
    // plus the subfunction, instead of kVesaOk.
    EXPECT_EQ(VesaGetInfo(m, b), 0x4F00);
    EXPECT_EQ(VesaGetModeInfo(m, 0x101, b), 0x4F01);
    EXPECT_EQ(VesaSetMode(m, 0x101), 0x4F02);
    EXPECT_EQ(VesaWindowControl(m, 0, 0, dx), 0x4F05);
    EXPECT_EQ(m.video.mode.kind, DisplayKind::Text);
}

TEST(VesaBios, InfoBlockNamesVesaAndMemory) {
    Machine m;
    Block b{};
    ASSERT_EQ(VesaGetInfo(m, b), kVesaOk);
    EXPECT_EQ(std::memcmp(b.data(), "VESA", 4), 0);
    EXPECT_EQ(Word(b, 4), 0x0200);
    // The word at offset 18 counts memory in units of 64 KiB.
    EXPECT_EQ(Word(b, 18) * 65536u, kVideoMemoryBytes);
}

TEST(VesaBios, ModeInfoFieldsAtTheirOffsets) {
    struct Case { std::uint16_t mode, width, height, bytesPerLine; std::uint8_t bits; };
    // A line takes width times whole bytes per pixel: 15 bits still need two, so 640 * 2 = 1280,
    // and 24 bits need three, so 1280 * 3 = 3840.
    for (const Case c : {Case{0x013, 320, 200, 320, 8}, Case{0x101, 640, 480, 640, 8}, Case{0x110, 640, 480, 1280, 15},
                         Case{0x117, 1024, 768, 2048, 16}, Case{0x11B, 1280, 1024, 3840, 24}}) {
        Machine m;
        Block b{};
        ASSERT_EQ(VesaGetModeInfo(m, c.mode, b), kVesaOk) << c.mode;
        // Bit 0 of the mode attributes says the mode is supported; bit 2 (0x04) of a window's
        // attributes says it can be written.
        EXPECT_EQ(Word(b, mode_info::kAttributes) & 1, 1);
        EXPECT_EQ(b[mode_info::kWindowAAttributes] & 0x04, 0x04);
        EXPECT_EQ(Word(b, mode_info::kGranularityKB), 64);
        EXPECT_EQ(Word(b, mode_info::kWindowSizeKB), 64);
        EXPECT_EQ(Word(b, mode_info::kWindowASegment), 0xA000);
        EXPECT_EQ(Word(b, mode_info::kBytesPerLine), c.bytesPerLine);
        EXPECT_EQ(Word(b, mode_info::kWidth), c.width);
        EXPECT_EQ(Word(b, mode_info::kHeight), c.height);
        EXPECT_EQ(b[mode_info::kBitsPerPixel], c.bits);
    }
}

TEST(VesaBios, ModeMissingFromProfileAnswersButIsMarkedUnsupported) {
    HardwareProfile p;
    p.supportedModes.reset(1);  // row 2: 101h
    Machine m(p);
    Block b{};
    EXPECT_EQ(VesaGetModeInfo(m, 0x101, b), kVesaOk);
    EXPECT_EQ(Word(b, mode_info::kAttributes) & 1, 0);
    EXPECT_EQ(VesaSetMode(m, 0x101), kVesaFailed);
    EXPECT_EQ(m.video.mode.kind, DisplayKind::Text);
    EXPECT_EQ(VesaGetModeInfo(m, 0x150, b), kVesaFailed);  // not a mode of this card
    EXPECT_EQ(VesaSetMode(m, 0x4101), kVesaFailed);        // linear frame buffer not offered
}

TEST(VesaBios, ReadOnlyWindowAGivesWritableWindowB) {
    HardwareProfile p;
    p.windowAWritable = false;
    Machine m(p);
    Block b{};
    ASSERT_EQ(VesaGetModeInfo(m, 0x101, b), kVesaOk);
    EXPECT_EQ(b[mode_info::kWindowAAttributes] & 0x04, 0);
    EXPECT_EQ(b[mode_info::kWindowBAttributes] & 0x04, 0x04);
    EXPECT_EQ(Word(b, mode_info::kWindowBSegment), kWindowBSegment);
    ASSERT_EQ(VesaSetMode(m, 0x101), kVesaOk);
    // The last argument asks for write access, which a read-only window A answers with a null
    // pointer while reads still work.
    EXPECT_EQ(VideoWindow(m, kWindowASegment, true), nullptr);
    EXPECT_NE(VideoWindow(m, kWindowASegment, false), nullptr);
    std::uint16_t dx = 3;
    // The 1 picks window B; at 64 KiB a step, position 3 is byte 3 * 65536.
    ASSERT_EQ(VesaWindowControl(m, 0, 1, dx), kVesaOk);
    EXPECT_EQ(VideoWindow(m, kWindowBSegment, true), m.video.memory.data() + 3 * 65536);
}

TEST(VesaBios, ModeSetClearsMemoryUnlessBit15) {
    Machine m;
    m.video.memory[12345] = 7;
    m.video.memory[kVideoMemoryBytes - 1] = 9;
    // 0x8112 is mode 0x112 with bit 15 set, which keeps memory. The plain set below must clear all
    // of it, even the last byte, far beyond the 921,600 bytes of the picture.
    ASSERT_EQ(VesaSetMode(m, 0x8112), kVesaOk);
    EXPECT_EQ(m.video.memory[12345], 7);
    ASSERT_EQ(VesaSetMode(m, 0x112), kVesaOk);
    EXPECT_EQ(m.video.memory[12345], 0);
    EXPECT_EQ(m.video.memory[kVideoMemoryBytes - 1], 0);
    const DisplayMode& mode = m.video.mode;
    EXPECT_EQ(mode.kind, DisplayKind::Graphics);
    EXPECT_EQ(mode.number, 0x112);
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.height, 480);
    EXPECT_EQ(mode.bits, 24);
    EXPECT_EQ(mode.bytesPerLine, 1920u);
}

TEST(VesaBios, WindowPositionStaysInsideVideoMemory) {
    Machine m;
    ASSERT_EQ(VesaSetMode(m, 0x11B), kVesaOk);
    std::uint16_t dx = 63;  // the last 64 KiB bank
    EXPECT_EQ(VesaWindowControl(m, 0, 0, dx), kVesaOk);
    EXPECT_EQ(VideoWindow(m, kWindowASegment, true), m.video.memory.data() + 63 * 65536);
    dx = 64;
    EXPECT_EQ(VesaWindowControl(m, 0, 0, dx), kVesaFailed);
    dx = 0xFFFF;
    EXPECT_EQ(VesaWindowControl(m, 0, 0, dx), kVesaFailed);
    dx = 0;
    EXPECT_EQ(VesaWindowControl(m, 1, 0, dx), kVesaOk);  // read back
    // Still 63: the two refused moves did not touch the position.
    EXPECT_EQ(dx, 63);
    EXPECT_EQ(VesaWindowControl(m, 0, 1, dx), kVesaFailed);  // this card has no window B
    EXPECT_EQ(VesaWindowControl(m, 7, 0, dx), kVesaFailed);
    // Only the one move that succeeded is counted, not the refusals or the read back.
    EXPECT_EQ(m.video.windowCalls, 1u);
}

TEST(VesaBios, FinerGranularityAddressesInItsUnits) {
    HardwareProfile p;
    p.windowGranularityKB = 4;
    Machine m(p);
    ASSERT_EQ(VesaSetMode(m, 0x101), kVesaOk);
    // In steps of 4 KiB, 16 steps make 64 KiB.
    std::uint16_t dx = 16;
    ASSERT_EQ(VesaWindowControl(m, 0, 0, dx), kVesaOk);
    EXPECT_EQ(VideoWindow(m, kWindowASegment, true), m.video.memory.data() + 65536);
    // 4036 + 64 = 4100 KiB exceeds the 4096 KiB of video memory; 1008 would be the last position
    // that fits.
    dx = 1009;  // 1009 * 4 KiB + 64 KiB passes the end
    EXPECT_EQ(VesaWindowControl(m, 0, 0, dx), kVesaFailed);
}

}  // namespace
}  // namespace vessantor
