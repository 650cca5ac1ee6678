/*
 * Drives the emulated video BIOS and the DAC, then looks at the state they leave in
 * Machine::video: mode, text cells, video memory and palette. A mode set comes first in the
 * graphics cases, because it fixes the layout of memory and clears it. Palette values reach the
 * same DAC registers by port writes or by block calls, and hold six bits a component. VisibleRgb24
 * joins the two halves, turning memory, and in 8-bit modes the palette, into 24-bit pixels.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/bios_video.hpp"
#include "platform/dac.hpp"
#include "platform/machine.hpp"
#include "platform/vesa.hpp"

namespace vessantor {
namespace {

// Registers lie flat in dac.rgb, three bytes each in the order red, green, blue; i must be 0 to
// 255.
std::array<std::uint8_t, 3> Dac(const Machine& m, int i) {
    return {m.video.dac.rgb[i * 3], m.video.dac.rgb[i * 3 + 1], m.video.dac.rgb[i * 3 + 2]};
}

TEST(BiosVideo, TextModeClearsCellsToBlanks) {
    Machine m;
    // Text cells count from 1, column first, so (80, 25) is the last cell of the screen.
    m.video.text.Char(80, 25) = 'x';
    m.video.text.Attr(80, 25) = 0x4F;
    m.video.text.cursorRow = 9;
    BiosSetMode(m, 0x03);
    EXPECT_EQ(m.video.mode.kind, DisplayKind::Text);
    EXPECT_EQ(m.video.mode.width, 80);
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(m.video.text.Char(col, row), ' ');
            ASSERT_EQ(m.video.text.Attr(col, row), 0x07);
        }
    EXPECT_EQ(m.video.text.cursorRow, 1);
}

TEST(BiosVideo, Mode13ClearsTheScreenAndLoadsTheDefaultPalette) {
    Machine m;
    // Offset 63999 is the last pixel, 320 * 200 - 1, so a clear that stops short shows up here.
    m.video.memory[63999] = 5;
    m.video.dac.rgb.fill(33);
    BiosSetMode(m, 0x13);
    const DisplayMode& mode = m.video.mode;
    EXPECT_EQ(mode.kind, DisplayKind::Graphics);
    EXPECT_EQ(mode.number, 0x13);
    EXPECT_EQ(mode.width, 320);
    EXPECT_EQ(mode.height, 200);
    EXPECT_EQ(mode.bits, 8);
    EXPECT_EQ(mode.bytesPerLine, 320u);
    EXPECT_EQ(m.video.memory[63999], 0);
    EXPECT_EQ(VideoWindow(m, kWindowASegment, true), m.video.memory.data());

    // Samples of the default palette: the 16 text colours, the grey ramp from 16 to 31, points
    // from the colour ranges after it, and the black tail from 248.
    struct Entry { int index; std::array<std::uint8_t, 3> rgb; };
    for (const Entry e : {Entry{0, {0, 0, 0}}, Entry{1, {0, 0, 42}}, Entry{6, {42, 21, 0}}, Entry{7, {42, 42, 42}},
                          Entry{15, {63, 63, 63}}, Entry{16, {0, 0, 0}}, Entry{23, {24, 24, 24}},
                          Entry{31, {63, 63, 63}}, Entry{32, {0, 0, 63}}, Entry{36, {63, 0, 63}},
                          Entry{40, {63, 0, 0}}, Entry{44, {63, 63, 0}}, Entry{48, {0, 63, 0}},
                          Entry{52, {0, 63, 63}}, Entry{55, {0, 16, 63}}, Entry{56, {31, 31, 63}},
                          Entry{104, {0, 0, 28}}, Entry{176, {0, 0, 16}}, Entry{247, {11, 12, 16}},
                          Entry{248, {0, 0, 0}}, Entry{255, {0, 0, 0}}})
        EXPECT_EQ(Dac(m, e.index), e.rgb) << "register " << e.index;
}

TEST(BiosVideo, KeepMemoryBitAndUnknownModes) {
    Machine m;
    BiosSetMode(m, 0x13);
    m.video.memory[100] = 9;
    // 0x93 is mode 0x13 with bit 7 set, which asks for the mode without clearing memory.
    BiosSetMode(m, 0x93);
    EXPECT_EQ(m.video.memory[100], 9);
    const auto sets = m.video.modeSets;
    BiosSetMode(m, 0x12);  // not offered: nothing changes
    EXPECT_EQ(m.video.mode.number, 0x13);
    EXPECT_EQ(m.video.modeSets, sets);
}

TEST(DacPorts, AutoIncrementAcrossRegistersKeepsSixBits) {
    Machine m;
    DacPortOut(m, kDacWriteIndexPort, 255);
    // The first three bytes fill register 255. The other three go to register 0 with only their
    // low six bits: 64 becomes 0, 255 becomes 63 and 70 becomes 6.
    for (std::uint8_t v : {1, 2, 3, 64, 255, 70}) DacPortOut(m, kDacDataPort, v);
    EXPECT_EQ(Dac(m, 255), (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(Dac(m, 0), (std::array<std::uint8_t, 3>{0, 63, 6}));  // wrapped to register 0
    DacPortOut(m, kDacReadIndexPort, 255);
    std::vector<std::uint8_t> read;
    // The fourth read passes the end as well and returns the red of register 0, which is 0.
    for (int i = 0; i < 4; ++i) read.push_back(DacPortIn(m, kDacDataPort));
    EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 2, 3, 0}));
    // Writing the index restarts at red.
    DacPortOut(m, kDacWriteIndexPort, 9);
    // This leaves the port waiting for green. Unless the next index write starts over at red, 12
    // would land in the wrong component.
    DacPortOut(m, kDacDataPort, 11);
    DacPortOut(m, kDacWriteIndexPort, 9);
    DacPortOut(m, kDacDataPort, 12);
    EXPECT_EQ(Dac(m, 9)[0], 12);
}

TEST(DacBlocks, BlockCallsStopAtRegister255AndTheBuffer) {
    Machine m;
    std::vector<std::uint8_t> rgb(30, 200);
    BiosSetDacBlock(m, 250, 10, rgb);  // six registers exist from 250
    EXPECT_EQ(Dac(m, 255), (std::array<std::uint8_t, 3>{200 & 63, 200 & 63, 200 & 63}));
    std::vector<std::uint8_t> small(6, 0xEE);
    // Six bytes hold registers 250 and 251; the count of 256 must not carry the copy past the
    // buffer. Each byte reads 8, as 200 & 63 drops the upper two bits.
    BiosGetDacBlock(m, 250, 256, small);  // only two registers fit
    EXPECT_EQ(small, std::vector<std::uint8_t>(6, 200 & 63));
    BiosSetDacBlock(m, 300, 1, rgb);  // nothing there
}

TEST(DacBlocks, SumToGreyWeighsRedGreenBlue) {
    Machine m;
    const std::vector<std::uint8_t> rgb{63, 0, 0, 0, 63, 0, 0, 0, 63, 63, 63, 63, 10, 20, 30};
    BiosSetDacBlock(m, 0, 5, rgb);
    // The weights are about 30, 59 and 11 percent, rounded to nearest: 63 * 0.30 = 18.9 gives 19,
    // 63 * 0.59 = 37.2 gives 37 and 63 * 0.11 = 6.9 gives 7. The count of 4 ends at register 3.
    BiosSumToGrey(m, 0, 4);
    EXPECT_EQ(Dac(m, 0), (std::array<std::uint8_t, 3>{19, 19, 19}));
    EXPECT_EQ(Dac(m, 1), (std::array<std::uint8_t, 3>{37, 37, 37}));
    EXPECT_EQ(Dac(m, 2), (std::array<std::uint8_t, 3>{7, 7, 7}));
    EXPECT_EQ(Dac(m, 3), (std::array<std::uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ(Dac(m, 4), (std::array<std::uint8_t, 3>{10, 20, 30}));  // outside the range
}

TEST(VisiblePicture, ConvertsEachDepthToRgb24) {
    Machine m;
    EXPECT_TRUE(VisibleRgb24(m.video).empty());  // text mode

    BiosSetMode(m, 0x13);
    m.video.memory[321] = 1;  // (1, 1): DAC 1 = (0, 0, 42)
    std::vector<std::uint8_t> rgb = VisibleRgb24(m.video);
    ASSERT_EQ(rgb.size(), 320u * 200 * 3);
    // Six-bit components are stretched to eight bits: 42 * 255 / 63 = 170.
    EXPECT_EQ(rgb[321 * 3 + 2], 170);
    EXPECT_EQ(rgb[321 * 3], 0);

    ASSERT_EQ(VesaSetMode(m, 0x10E), kVesaOk);  // 16 bits
    // Pixels are little-endian words: 0xFFFF is white, and 0xF800 has just the five red bits set.
    m.video.memory[0] = 0xFF;
    m.video.memory[1] = 0xFF;
    m.video.memory[2] = 0x00;
    m.video.memory[3] = 0xF8;  // pure red
    rgb = VisibleRgb24(m.video);
    EXPECT_EQ((std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 6)),
              (std::vector<std::uint8_t>{255, 255, 255, 255, 0, 0}));

    ASSERT_EQ(VesaSetMode(m, 0x10D), kVesaOk);  // 15 bits
    // The high byte is still 0 from the mode set, so the pixel is 0x001F, the five blue bits.
    m.video.memory[0] = 0x1F;                  // pure blue
    rgb = VisibleRgb24(m.video);
    EXPECT_EQ((std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 3)), (std::vector<std::uint8_t>{0, 0, 255}));

    ASSERT_EQ(VesaSetMode(m, 0x10F), kVesaOk);  // 24 bits: blue, green, red in memory
    // Byte 960 starts the second row, 320 pixels of 3 bytes further on, in memory and in the
    // result alike.
    m.video.memory[960] = 1;
    m.video.memory[961] = 2;
    m.video.memory[962] = 3;
    rgb = VisibleRgb24(m.video);
    EXPECT_EQ((std::vector<std::uint8_t>(rgb.begin() + 960, rgb.begin() + 963)), (std::vector<std::uint8_t>{3, 2, 1}));
}

}  // namespace
}  // namespace vessantor
