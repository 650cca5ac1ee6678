// Pictures on a terminal through libchafa: what is sent for a picture, for an
// unchanged one and for a changed part, in each kind and colour count.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "frontend/terminal_picture.hpp"

namespace vessantor {
namespace {

// At this size an 80 x 25 area gives cells of 4 x 8 pixels, the figures that the rows, columns and
// bands expected below are worked out from.
constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Four vertical bands: red, green, blue, white.
std::vector<std::uint32_t> Bands() {
    // Pixels are 0xAARRGGBB, with alpha full.
    const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // Multiplying before dividing keeps the integer result in 0..3: x = 79 gives 316 / 320 =
        // 0, x = 80 gives 1, and x = 319 gives 1276 / 320 = 3.
        for (int x = 0; x < kWidth; ++x) pixels[static_cast<std::size_t>(y) * kWidth + x] = colours[x * 4 / kWidth];
    }
    return pixels;
}

// The parameters of every control sequence ESC [ ... `final` in the output.
std::set<std::string> Sequences(const std::string& out, char final) {
    // A set keeps one copy of equal parameters, so its size counts different sequences, not how
    // often they were sent.
    std::set<std::string> found;
    for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        // The parameters end at the first character that is neither digit nor semicolon: in ESC [
        // 11;1H that is the H, and "11;1" is stored. A sequence cut off at the end of the output
        // gives npos and is skipped.
        const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end != std::string::npos && out[end] == final) found.insert(out.substr(at + 2, end - at - 2));
    }
    return found;
}

// The colour sequences that hold `part`.
std::size_t ColoursWith(const std::string& out, const std::string& part) {
    std::size_t n = 0;
    for (const std::string& s : Sequences(out, 'm')) n += s.find(part) != std::string::npos ? 1 : 0;
    return n;
}

TEST(TerminalPictureBlocks, ThePictureFillsTheTerminalInItsColours) {
    TerminalPicture picture({PictureKind::Blocks, BlockColours::TrueColour});
    // The two zeros give no pixel size for a cell, so the shape of the cells has to be assumed;
    // the image test below passes 8 and 16 instead.
    const std::string out = picture.Frame(Bands(), kWidth, kHeight, CellArea{80, 25, 0, 0});
    // 320 x 200 at cells twice as high as wide fills 80 x 25 exactly.
    const PicturePlacement& at = picture.placement();
    EXPECT_EQ(at.left, 0);
    EXPECT_EQ(at.top, 0);
    EXPECT_EQ(at.columns, 80);
    EXPECT_EQ(at.rows, 25);
    // Each band is 20 columns wide, so whole cells lie inside it and its exact colour has to turn
    // up as a 24-bit background (48;2;red;green;blue).
    for (const char* background : {"48;2;255;0;0", "48;2;0;255;0", "48;2;0;0;255", "48;2;255;255;255"}) {
        EXPECT_GT(ColoursWith(out, background), 0u) << background << " in " << out.substr(0, 200);
    }
    // Each row is placed once; the cells of a row follow on.
    EXPECT_EQ(Sequences(out, 'H').size(), 25u);
    // The output has to end by resetting the attributes, or text written afterwards would take on
    // the last cell's colours.
    EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
}

TEST(TerminalPictureBlocks, OnlyChangedCellsAreSentAgain) {
    TerminalPicture picture({PictureKind::Blocks, BlockColours::TrueColour});
    std::vector<std::uint32_t> pixels = Bands();
    const CellArea area{80, 25, 0, 0};
    const std::size_t whole = picture.Frame(pixels, kWidth, kHeight, area).size();
    // The object remembers what it sent last, so the same pixels in the same area cost nothing.
    EXPECT_EQ(picture.Frame(pixels, kWidth, kHeight, area), "");
    // Rows 80..87 are cell row 11 (1-based): a drawing's new scan lines.
    for (int y = 80; y < 88; ++y) {
        // This colour is in none of the bands, so every cell of the row changes and the row is
        // sent from column 1.
        for (int x = 0; x < kWidth; ++x) pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xFF808000;
    }
    const std::string changed = picture.Frame(pixels, kWidth, kHeight, area);
    EXPECT_EQ(Sequences(changed, 'H'), (std::set<std::string>{"11;1"}));
    // One row of 25 has changed, so a tenth of the full output leaves ample room for the cursor
    // and colour sequences.
    EXPECT_LT(changed.size() * 10, whole);
    // After a clear of the screen everything goes again.
    picture.Invalidate();
    EXPECT_EQ(Sequences(picture.Frame(pixels, kWidth, kHeight, area), 'H').size(), 25u);
}

// The picture is limited by the 25 rows and stays 80 columns wide, which leaves (120 - 80) / 2 =
// 20 columns to its left.
TEST(TerminalPictureBlocks, IndexedColoursAndCentring) {
    TerminalPicture colours256({PictureKind::Blocks, BlockColours::Colours256});
    const std::string out256 = colours256.Frame(Bands(), kWidth, kHeight, CellArea{120, 25, 0, 0});
    EXPECT_GT(ColoursWith(out256, "38;5;"), 0u);
    EXPECT_EQ(ColoursWith(out256, "38;2;"), 0u);
    // A wide terminal: the picture keeps its shape in the middle.
    EXPECT_EQ(colours256.placement().columns, 80);
    EXPECT_EQ(colours256.placement().left, 20);

    TerminalPicture colours16({PictureKind::Blocks, BlockColours::Colours16});
    const std::string out16 = colours16.Frame(Bands(), kWidth, kHeight, CellArea{80, 25, 0, 0});
    // Backgrounds 40..47 or 100..107, in several colours.
    std::size_t sixteen = 0;
    // Only sequences with a single parameter count, so the numbers inside a longer one such as
    // 48;5;n can't pass for a background. An empty parameter reads as 0 and falls outside both
    // ranges.
    for (const std::string& s : Sequences(out16, 'm')) {
        const int b = std::atoi(s.c_str());
        if (s.find(';') == std::string::npos && ((b >= 40 && b <= 47) || (b >= 100 && b <= 107))) ++sixteen;
    }
    EXPECT_GE(sixteen, 3u) << out16.substr(0, 200);
}

TEST(TerminalPictureImages, SixelAndKittyAreSentWholeAtTheirPlace) {
    TerminalPicture sixel({PictureKind::Sixel, BlockColours::TrueColour});
    const std::string sixels = sixel.Frame(Bands(), kWidth, kHeight, CellArea{80, 25, 8, 16});
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins by placing the cursor in row 1.
    EXPECT_EQ(sixels.rfind("\x1b[1;", 0), 0u);
    // ESC P opens the device control string that carries sixel data, and q is the letter that
    // marks it as sixel.
    EXPECT_NE(sixels.find("\x1bP"), std::string::npos);
    EXPECT_NE(sixels.find('q'), std::string::npos);
    EXPECT_LE(sixel.placement().rows, 24);  // never the last row, which would scroll
    EXPECT_EQ(sixel.Frame(Bands(), kWidth, kHeight, CellArea{80, 25, 8, 16}), "");
    // Sixels leave nothing behind that needs a command to delete, while a kitty terminal holds
    // images apart from the text, so there Remove has something to send.
    EXPECT_EQ(sixel.Remove(), "");

    TerminalPicture kitty({PictureKind::Kitty, BlockColours::TrueColour});
    const std::string image = kitty.Frame(Bands(), kWidth, kHeight, CellArea{80, 25, 8, 16});
    EXPECT_EQ(image.rfind(kitty.Remove(), 0), 0u);  // the last image goes first
    EXPECT_NE(image.find("\x1b_G"), std::string::npos);
    // Images are sent whole at each change, so their frames are spaced further apart than those of
    // blocks.
    EXPECT_GT(kitty.FrameMs(), TerminalPicture::kBlockFrameMs);
}

TEST(TerminalPictureBlocks, EmptyOrMismatchedInputAndTinyTerminalsSendNothingBad) {
    TerminalPicture picture({PictureKind::Blocks, BlockColours::TrueColour});
    EXPECT_EQ(picture.Frame({}, 0, 0, CellArea{80, 25, 0, 0}), "");
    // The vector holds 200 rows but 201 are claimed; the size has to be checked before any pixel
    // is read, or the last row would lie past its end.
    EXPECT_EQ(picture.Frame(Bands(), kWidth, kHeight + 1, CellArea{80, 25, 0, 0}), "");
    EXPECT_EQ(picture.Frame(Bands(), kWidth, kHeight, CellArea{0, 0, 0, 0}), "");
    // The smallest terminal still gets a picture, as scaling must not round either side down to
    // zero cells. The refused calls before it must not hinder this one, which uses the same
    // object.
    const std::string one = picture.Frame(Bands(), kWidth, kHeight, CellArea{1, 1, 0, 0});
    EXPECT_EQ(picture.placement().columns, 1);
    EXPECT_EQ(picture.placement().rows, 1);
    EXPECT_FALSE(one.empty());
}

struct DetectCase {
    // Entries have the NAME=value form of a process environment; the first one, TERM, also names
    // the case when it fails.
    std::vector<std::string> environment;
    int colours;
    PictureKind kind;
    BlockColours blockColours;
};

TEST(TerminalPictureChoice, AutoFollowsWhatTheTerminalCanShow) {
    const std::vector<DetectCase> cases = {
        {{"TERM=xterm-kitty"}, 256, PictureKind::Kitty, BlockColours::TrueColour},
        {{"TERM=mlterm"}, 256, PictureKind::Sixel, BlockColours::Colours256},
        {{"TERM=xterm-256color"}, 256, PictureKind::Blocks, BlockColours::TrueColour},
        {{"TERM=tmux-256color"}, 256, PictureKind::Blocks, BlockColours::Colours256},
        {{"TERM=tmux-256color", "COLORTERM=truecolor"}, 256, PictureKind::Blocks, BlockColours::TrueColour},
        // The terminal description has the last word on colours.
        {{"TERM=screen", "COLORTERM=truecolor"}, 8, PictureKind::Blocks, BlockColours::Colours16},
        {{"TERM=linux"}, 8, PictureKind::Blocks, BlockColours::Colours16},
    };
    for (const DetectCase& c : cases) {
        // The pointers below need writable strings, and the case is const, hence the copy. It must
        // outlive the calls and stay unchanged, since the array only points into it.
        std::vector<std::string> strings = c.environment;
        std::vector<char*> environment;
        for (std::string& s : strings) environment.push_back(s.data());
        // The array carries no length; as in a process environment, a null pointer marks its end.
        environment.push_back(nullptr);
        const PictureChoice choice = ChoosePicture(PictureKind::Auto, environment.data(), c.colours);
        EXPECT_EQ(choice.kind, c.kind) << c.environment[0];
        EXPECT_EQ(choice.colours, c.blockColours) << c.environment[0];
        // A kind asked for by name is kept whatever the terminal could do, even on the ones where
        // Auto picks Kitty or Sixel.
        EXPECT_EQ(ChoosePicture(PictureKind::Blocks, environment.data(), c.colours).kind, PictureKind::Blocks);
    }
    EXPECT_EQ(ParsePictureKind("sixel"), PictureKind::Sixel);
    EXPECT_EQ(ParsePictureKind("auto"), PictureKind::Auto);
    // Names are matched with their case, and an unknown one gives an empty result rather than
    // falling back to Auto.
    EXPECT_FALSE(ParsePictureKind("Blocks"));
}

}  // namespace
}  // namespace vessantor
