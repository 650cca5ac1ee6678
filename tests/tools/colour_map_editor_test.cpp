/*
 * Runs the colour map editor on prepared keys and then examines what it left behind: pixels, DAC
 * colours, the map file and the returned result. Within one test the screen and its DAC carry over
 * from one Edit to the next, so later runs build on earlier ones. The editor keeps colours 0 and 7
 * for its own texts and frame. Comparisons of maps therefore skip these two or start at byte 24,
 * just behind colour 7.
 */
#include "tools/colour_map_editor.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <unistd.h>

#include "platform/clock.hpp"
#include "host/psf_font.hpp"
#include "files/files_test_support.hpp"
#include "tools/tools_test_support.hpp"

namespace vessantor {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr std::uint8_t kUpScan = 0x48, kDownScan = 0x50, kLeftScan = 0x4B, kRightScan = 0x4D;
// Extended keys arrive with 0xE0 as their character from the grey block and with 0 from the number
// pad. The editor has to take both, so the cases below mix them.
InputStep GreyKey(std::uint8_t scan) { return Stroke(0xE0, scan); }
InputStep PadKey(std::uint8_t scan) { return Stroke(0, scan); }

// Packs three DAC values of 0 to 63 into one number, red from bit 16, green from bit 8 and blue
// from bit 0, so that colours compare in one step.
std::uint32_t Dac(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Rgb({r, g, b}); }

class ColourMapEditorTest : public ::testing::Test {
protected:
    // The font has to be loaded before any Edit, because the short form dereferences it; a failed
    // ASSERT here keeps the test body from running. The map file gets a name but is not created.
    void SetUp() override {
        std::string error;
        font = LoadCodePage437Font8x8(error);
        ASSERT_TRUE(font) << error;
        dir = MakeScratchDirectory();
        ASSERT_FALSE(dir.empty());
        mapFile = (dir / "MAP.PAL").string();
    }
    // Removes the whole tree, as one test puts a directory at the map file's name. The error code
    // form does not throw on a file system error.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // The feeder must exist before the editor starts and outlive it. Steps that the editor did not
    // take are counted afterwards, which shows where it stopped.
    void Edit(std::vector<InputStep> steps, const GlyphFont* withFont) {
        StepFeeder feeder(screen.machine, std::move(steps));
        result = EditColourMap(screen.device, mapFile, withFont);
        unusedSteps = feeder.Remaining();
    }
    void Edit(std::vector<InputStep> steps) { Edit(std::move(steps), &*font); }
    std::optional<ErrorCode> result;  // of the last Edit

    std::uint32_t DacAt(int index) {
        std::uint8_t r = 0, g = 0, b = 0;
        screen.device.GetDacColour(static_cast<std::uint8_t>(index), r, g, b);
        return Dac(r, g, b);
    }
    Palette DacPalette() {
        Palette pal{};
        screen.device.GetPalette(pal);
        return pal;
    }

    // The cells show the text in colour 7 on colour 0, pixel for pixel from
    // the font.
    void ExpectText(int column, int row, std::string_view text) {
        // Wrong pixels are counted and checked once, so a misplaced text gives one message and not
        // 64 for each character. Cells count from 1: column 1, row 24 begins at pixel (0, 184).
        int wrong = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int px = (column - 1 + static_cast<int>(i)) * 8 + x;
                    const int py = (row - 1) * 8 + y;
                    const std::uint8_t want = font->Pixel(static_cast<std::uint8_t>(text[i]), x, y) ? 7 : 0;
                    if (screen.Index(px, py) != want) ++wrong;
                }
        EXPECT_EQ(wrong, 0) << "\"" << text << "\" at column " << column << ", row " << row;
    }
    // Takes the expected numbers from the DAC itself, so it checks that the text agrees with the
    // colour in force.
    void ExpectValues(int index) {
        std::uint8_t r = 0, g = 0, b = 0;
        screen.device.GetDacColour(static_cast<std::uint8_t>(index), r, g, b);
        ExpectValues(index, r, g, b);
    }
    void ExpectValues(int index, int r, int g, int b) {
        // The format yields 39 characters, and the buffer leaves room for a full row of 40 and the
        // final zero.
        char text[41];
        // The fields at columns 8, 17, 27 and 37 of the label row.
        std::snprintf(text, sizeof text, "COLOR:%4d RED:%4dGREEN:%4dBLUE:%5d", index, r, g, b);
        ExpectText(1, 24, text);
    }
    // The 11 x 11 outline round grid square (column 13..28, row 0..15).
    int FramePixelsIn(int column, int row, std::uint8_t colour) {
        // Four sides of 11 pixels make 44 for a complete outline; the corners are counted twice,
        // so this is not the number of different pixels. The square in column 13 starts at x =
        // 143.
        int count = 0;
        for (int i = 0; i <= 10; ++i) {
            count += screen.Index(11 * column + i, 11 * row) == colour;
            count += screen.Index(11 * column + i, 11 * row + 10) == colour;
            count += screen.Index(11 * column, 11 * row + i) == colour;
            count += screen.Index(11 * column + 10, 11 * row + i) == colour;
        }
        return count;
    }
    void ExpectEditorColours() {
        EXPECT_EQ(DacAt(0), Dac(0, 0, 0));
        EXPECT_EQ(DacAt(7), Dac(42, 42, 42));
    }

    GraphicsScreen screen{320, 200, 8};
    std::optional<GlyphFont> font;
    fs::path dir;
    std::string mapFile;
    std::size_t unusedSteps = 0;
};

TEST_F(ColourMapEditorTest, StartShowsTheGridTheFrameAndTheTexts) {
    const Palette before = DacPalette();
    Edit({});
    // The inner 9 x 9 pixels of a square show colour 16 * row + (column - 13), from 0 at the upper
    // left to 255 at the lower right.
    int wrong = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 13; c <= 28; ++c)
            for (int y = 1; y <= 9; ++y)
                for (int x = 1; x <= 9; ++x) wrong += screen.Index(11 * c + x, 11 * r + y) != 16 * r + (c - 13);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(screen.Index(144, 1), 0);    // the grid's corners: colour 0 ...
    EXPECT_EQ(screen.Index(317, 174), 255);  // ... and colour 255
    EXPECT_EQ(FramePixelsIn(13, 0, 7), 44);
    EXPECT_EQ(FramePixelsIn(14, 0, 0), 44);  // the gaps round the other squares
    ExpectText(1, 1, "ESC = END");
    ExpectText(1, 3, "L = LOAD");
    ExpectText(1, 5, "S = SAVE");
    ExpectText(1, 7, "UPDATE COLORS");
    ExpectText(1, 9, "R = RED");
    ExpectText(1, 11, "G = GREEN");
    ExpectText(1, 13, "B = BLUE");
    ExpectText(1, 15, "1..7 = PAL");
    ExpectText(1, 17, "8 = RANDOM");
    ExpectText(1, 19, "MOVE IT WITH");
    ExpectText(1, 21, "CURSOR KEYS");
    ExpectText(1, 24, "COLOR:     RED:    GREEN:    BLUE:      ");  // the values stay empty
    ExpectEditorColours();
    const Palette after = DacPalette();
    EXPECT_TRUE(std::equal(before.begin() + 24, before.end(), after.begin() + 24));  // the rest of the map is kept
}

TEST_F(ColourMapEditorTest, CursorKeysWrapRoundTheGridAndShowTheColour) {
    struct MoveCase {
        const char* name;
        std::vector<InputStep> keys;
        int column, row;
    };
    // The frame starts at column 13, row 0 in each run. Up and Left from there wrap to column 28,
    // row 15, which is 16 * 15 + 15 = 255.
    const std::vector<MoveCase> cases = {
        {"Right", {GreyKey(kRightScan)}, 14, 0},
        {"Left at column 13 to 28", {GreyKey(kLeftScan)}, 28, 0},
        {"Up at row 0 to 15", {GreyKey(kUpScan)}, 13, 15},
        {"Down at row 15 to 0", {GreyKey(kUpScan), GreyKey(kDownScan)}, 13, 0},
        {"Right at column 28 to 13", {GreyKey(kLeftScan), GreyKey(kRightScan)}, 13, 0},
        {"index 255 at column 28, row 15", {PadKey(kUpScan), PadKey(kLeftScan)}, 28, 15},
        {"other extended keys stay", {PadKey(kDownScan), PadKey(0x47), GreyKey(0x53)}, 13, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.device.SetGraphMode(319, 199, 8);
        Edit(c.keys);
        EXPECT_EQ(FramePixelsIn(c.column, c.row, 7), 44);
        // When the moves lead back to the start, that square rightly carries the frame and cannot
        // be checked for its absence.
        if (c.column != 13 || c.row != 0) {
            EXPECT_EQ(FramePixelsIn(13, 0, 0), 44);  // the old frame is gone
        }
        ExpectValues(16 * c.row + (c.column - 13));
    }
}

TEST_F(ColourMapEditorTest, RedGreenAndBlueStepTheCurrentColourAndWrapAt63) {
    // Grey ramp, then colour 255 (63, 63, 63) is read by the move.
    Edit({Char('7'), GreyKey(kUpScan), GreyKey(kLeftScan), Char('r'), Char('G'), Char('g'), Char('B')});
    // From (63, 63, 63) one step wraps each channel to 0, and the second step of green makes it 1.
    // Small and capital letters do the same.
    EXPECT_EQ(DacAt(255), Dac(0, 1, 0));
    ExpectValues(255, 0, 1, 0);
}

TEST_F(ColourMapEditorTest, ValuesAreNotReadAgainAfterABuiltInMap) {
    const std::uint32_t before = DacAt(20);
    // One row down and four columns right is colour 16 + 4 = 20.
    Edit({GreyKey(kDownScan), GreyKey(kRightScan), GreyKey(kRightScan), GreyKey(kRightScan), GreyKey(kRightScan),
          Char('7'), Char('R')});
    // R writes the values shown before the ramp, red increased.
    EXPECT_EQ(DacAt(20), before + 0x10000);
    // The ramp gives colour 20 the value 20 / 4 = 5 in each channel; had the editor read it again,
    // R would have made (6, 5, 5).
    EXPECT_NE(DacAt(20), Dac(6, 5, 5));
}

TEST_F(ColourMapEditorTest, BuiltInMapsDivideTheIndexAndKeepTheEditorColours) {
    struct MapCase {
        char key;
        int dr, dg, db;
    };
    // A divisor of 255 leaves a channel at 0 up to index 254 and at 1 for index 255. That is why
    // key 1 ends in (63, 1, 1).
    const std::vector<MapCase> cases = {{'1', 4, 255, 255}, {'2', 255, 4, 255}, {'3', 255, 255, 4}, {'4', 4, 4, 255},
                                        {'5', 4, 255, 4},   {'6', 255, 4, 4},   {'7', 4, 4, 4}};
    for (const MapCase& c : cases) {
        Edit({Char(c.key)});
        int wrong = 0;
        for (int i = 1; i < 256; ++i)
            if (i != 7) wrong += DacAt(i) != Dac(static_cast<std::uint8_t>(i / c.dr), static_cast<std::uint8_t>(i / c.dg),
                                                 static_cast<std::uint8_t>(i / c.db));
        EXPECT_EQ(wrong, 0) << "key " << c.key;
        ExpectEditorColours();
    }
    Edit({Char('7')});
    EXPECT_EQ(DacAt(255), Dac(63, 63, 63));
    EXPECT_EQ(DacAt(128), Dac(32, 32, 32));
    Edit({Char('1')});
    EXPECT_EQ(DacAt(255), Dac(63, 1, 1));
}

TEST_F(ColourMapEditorTest, RandomMapIsBandedByDivisorsFromOneToEight) {
    std::set<std::vector<int>> seen;
    // Fixed times make the random choice repeatable, and the different seconds give it different
    // seeds.
    for (std::uint8_t second : {0, 17, 42}) {
        FixClock(screen.machine, DosTime{10, 30, second, 55});
        Edit({Char('8')});
        // Each channel is (i div d) mod 64 for exactly one d of 1..8.
        std::vector<int> divisors;
        for (int shift : {16, 8, 0}) {
            std::vector<int> fit;
            for (int d = 1; d <= 8; ++d) {
                bool fits = true;
                // Colour 7 is the editor's and is skipped. The divisors can still be told apart: 7
                // and 8 first differ at index 8 + 6 = 14, where they give 2 and 1. The mask keeps
                // six bits, so index 200 with divisor 1 gives 8.
                for (int i = 1; i < 256 && fits; ++i)
                    if (i != 7) fits = ((DacAt(i) >> shift) & 0xFF) == static_cast<std::uint32_t>((i / d) & 63);
                if (fits) fit.push_back(d);
            }
            ASSERT_EQ(fit.size(), 1u) << "channel at bit " << shift;
            divisors.push_back(fit[0]);
        }
        seen.insert(divisors);
        ExpectEditorColours();
    }
    EXPECT_GT(seen.size(), 1u);  // the clock seeds the choice
}

TEST_F(ColourMapEditorTest, SaveStoresTheEditedMapThenTheEditorColoursReturn) {
    // Colour 7 (read as 42, 42, 42) edited to 43, 42, 42, then saved.
    Edit({GreyKey(kRightScan), GreyKey(kRightScan), GreyKey(kRightScan), GreyKey(kRightScan), GreyKey(kRightScan),
          GreyKey(kRightScan), GreyKey(kRightScan), Char('R'), Char('s')});
    const Bytes saved = ReadFileBytes(mapFile);
    ASSERT_EQ(saved.size(), 768u);
    // Bytes 21 to 23 are colour 7. The file must hold the edited colour, although the screen goes
    // back to the editor's grey.
    EXPECT_EQ(Dac(saved[21], saved[22], saved[23]), Dac(43, 42, 42));
    ExpectEditorColours();
    const Palette now = DacPalette();
    EXPECT_TRUE(std::equal(saved.begin() + 24, saved.end(), now.begin() + 24));
}

TEST_F(ColourMapEditorTest, LoadTakesTheFileOnlyWhenItIsAColourMap) {
    Bytes map(768);
    // The remainder keeps the bytes in 0 to 63, the range of a DAC value.
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>((i * 5) % 64);
    WriteFileBytes(mapFile, map);
    Edit({Char('l')});
    const Palette loaded = DacPalette();
    EXPECT_TRUE(std::equal(map.begin() + 24, map.end(), loaded.begin() + 24));
    ExpectEditorColours();

    Bytes foreign = map;
    // 200 is more than a DAC value can be, so one byte is enough to make the file no colour map.
    foreign[300] = 200;
    WriteFileBytes(mapFile, foreign);
    Edit({Char('L'), Char('5')});  // refused without a word; the next key still works
    EXPECT_EQ(DacAt(255), Dac(63, 1, 63));
}

TEST_F(ColourMapEditorTest, AFailedSaveChangesNothingAndTheEditorGoesOn) {
    // A directory under the map's name makes the save fail.
    fs::create_directory(mapFile);
    Edit({Char('S'), Char('7'), Char('s')});
    EXPECT_TRUE(fs::is_directory(mapFile));
    EXPECT_EQ(DacAt(128), Dac(32, 32, 32));
    EXPECT_EQ(result, ErrorCode::DiskError);  // for the error box when the editor ends

    // A save that works says so; no save, no result.
    fs::remove(mapFile);
    Edit({Char('S')});
    EXPECT_EQ(result, ErrorCode::NoError);
    // A run without a save returns no result, even though the run before it saved.
    Edit({Char('7')});
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(ColourMapEditorTest, EscEndsTheEditor) {
    Edit({Char('1'), Stroke(27, 1), Char('2')});
    // The 2 after Esc must stay unread; it would have changed colour 255 to (1, 63, 1).
    EXPECT_EQ(unusedSteps, 1u);
    EXPECT_EQ(DacAt(255), Dac(63, 1, 1));
}

TEST_F(ColourMapEditorTest, WithoutAFontTheEditorWorksWithoutTexts) {
    Edit({Char('7'), GreyKey(kRightScan)}, nullptr);
    EXPECT_EQ(DacAt(128), Dac(32, 32, 32));
    EXPECT_EQ(FramePixelsIn(14, 0, 7), 44);
    int lit = 0;
    // The first 136 pixels are 17 text columns, all to the left of the grid at x = 143, so a lit
    // pixel there could only come from a text.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 136; ++x) lit += screen.Index(x, y) != 0;
    EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace vessantor
