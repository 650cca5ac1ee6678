/*
 * Draws short strings with DrawCellText on a simulated machine and compares the pixels read back
 * with the bits of a made-up font. The two expected colours are themselves written and read back
 * first, because a mode may keep fewer bits of a colour than it was given. A second test starts
 * strings outside the character grid and expects display memory to stay zero.
 */
#include "graphics/frame_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "graphics/graphics_device.hpp"
#include "host/psf_font.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// A font whose glyphs all differ, so that a wrong character or scan line shows.
GlyphFont TestFont() {
    GlyphFont font;
    font.height = 8;
    font.rows.resize(256 * 8);
    // For a fixed scan line the XOR gives different bytes for different characters. The cast keeps
    // the low eight bits: r = 7 gives 259, which acts as 3.
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 8; ++r) font.rows[static_cast<std::size_t>(c * 8 + r)] = static_cast<std::uint8_t>(c ^ (r * 37));
    return font;
}

std::uint32_t Rgb(const PixelColour& c) { return static_cast<std::uint32_t>(c.red << 16 | c.green << 8 | c.blue); }

class FrameTextInEveryDepth : public ::testing::TestWithParam<int> {};

TEST_P(FrameTextInEveryDepth, CellsTakeTheGlyphInForegroundAndTheRestInBackground) {
    Machine machine;
    GraphicsDevice device(machine);
    const auto bits = static_cast<std::uint8_t>(GetParam());
    ASSERT_EQ(device.SetGraphMode(319, 199, bits), ErrorCode::NoError);
    const GlyphFont font = TestFont();
    const PixelColour fore{200, 100, 50}, back{8, 16, 24};
    // Reading both colours back gives what this depth can hold: at 16 bits a blue of 50 comes back
    // as 48.
    device.PutPixel(0, 0, fore);
    PixelColour foreRead, backRead;
    device.GetPixel(0, 0, foreRead);
    device.PutPixel(0, 0, back);
    device.GetPixel(0, 0, backRead);

    const std::string text = "A\xC9\x01";
    DrawCellText(device, font, 39, 25, text, fore, back);  // the last cell of the grid is column 40
    int wrong = 0;
    // The third character would fall in column 41, so two cells are checked, the first starting at
    // x = 304, y = 192.
    for (std::size_t i = 0; i < 2; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                PixelColour got;
                device.GetPixel(static_cast<int>(38 + i) * 8 + x, 24 * 8 + y, got);
                const bool set = font.Pixel(static_cast<std::uint8_t>(text[i]), x, y);
                wrong += Rgb(got) != Rgb(set ? foreRead : backRead);
            }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameTextInEveryDepth, ::testing::Values(8, 15, 16, 24),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

TEST(FrameText, CellsOffTheScreenWriteNothing) {
    Machine machine;
    GraphicsDevice device(machine);
    ASSERT_EQ(device.SetGraphMode(319, 199, 8), ErrorCode::NoError);
    const GlyphFont font = TestFont();
    // Cells count from 1, so 0 is already outside. Three characters from -2 end at column 0, and
    // from INT_MAX a step to the next column would overflow an int.
    for (const auto& [column, row] : {std::pair{41, 1}, {1, 26}, {-2, 1}, {1, 0}, {-5, -5}, {INT_MAX, INT_MAX},
                                      {INT_MIN, INT_MIN}, {INT_MAX - 2, 1}})
        DrawCellText(device, font, column, row, "\xDB\xDB\xDB", {255, 0, 0}, {254, 0, 0});
    const ZeroedBytes& memory = machine.video.memory;
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace vessantor
