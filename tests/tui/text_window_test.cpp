/*
 * Checks text output and framed windows by reading the characters and attributes left in the
 * simulated screen memory. Many tests first fill the screen with a pattern and copy it, so that a
 * later comparison shows whether closing a window put back what it covered, shadow included.
 * Windows are ordered and limited to the screen when constructed, drawn by Open and undone by
 * Close. Window coordinates are relative to the frame, while the screen checks use absolute
 * 1-based cells, or 0-based indexes into the row strings.
 */
#include <gtest/gtest.h>

#include "screen_helpers.hpp"
#include "tui/text_output.hpp"
#include "tui/text_window.hpp"

namespace vessantor {
namespace {

using test::Back;
using test::FillScreen;
using test::Fore;
using test::ScreenLines;
using test::ScreenText;

// The attribute byte holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink
// in bit 7. Blink goes with the foreground: 0x1F sets it and turns 0x1E into 0x9F, SetBackground
// leaves it alone, and foreground 4 clears it again.
TEST(TextOutput, AttributeOperationsKeepTheOtherHalf) {
    Machine machine;
    SetBackground(machine, 1);
    SetForeground(machine, 14);
    EXPECT_EQ(CurrentAttribute(machine), 0x1E);
    SetForeground(machine, 0x1F);  // high bits set: blink, white
    EXPECT_EQ(CurrentAttribute(machine), 0x9F);
    SetBackground(machine, 15);  // 15 AND 7: light grey
    EXPECT_EQ(CurrentAttribute(machine), 0xFF);
    SetForeground(machine, 4);
    EXPECT_EQ(CurrentAttribute(machine), 0x74);
}

TEST(TextOutput, WritingNeverScrollsOrLeavesTheScreen) {
    Machine machine;
    FillScreen(machine);
    const auto before = ScreenLines(machine);
    // X and Y take columns 79 and 80 of the last row; the Z has no cell left and is dropped
    // instead of scrolling the screen.
    PutText(machine, 79, 25, "XYZ");
    auto lines = ScreenLines(machine);
    EXPECT_EQ(lines[24].substr(78), "XY");
    EXPECT_EQ(lines[0], before[0]);  // nothing scrolled up
    // A start position outside the screen writes nothing. Column 81 does not become column 1 of
    // the next row, unlike text that runs over the edge from a valid start.
    PutText(machine, 81, 3, "Q");
    PutText(machine, 0, 3, "Q");
    PutText(machine, 5, 26, "Q");
    EXPECT_EQ(ScreenLines(machine)[2], before[2]);
    PutText(machine, 80, 4, "AB");  // runs on into the next row
    EXPECT_EQ(ScreenText(machine, 80, 4, 1), "A");
    EXPECT_EQ(ScreenText(machine, 1, 5, 1), "B");
    // The cursor ends one cell behind the last character written, here behind the B in column 1 of
    // row 5.
    EXPECT_EQ(machine.video.text.cursorColumn, 2);
    EXPECT_EQ(machine.video.text.cursorRow, 5);
}

TEST(TextOutput, EveryWriteHandsTheCursorShapeToTheBios) {
    Machine machine;
    InitTextOutput(machine);
    EXPECT_TRUE(machine.video.text.cursorHidden);
    machine.video.text.cursorShape = kCursorUnderline;
    PutText(machine, 1, 1, "x");
    EXPECT_FALSE(machine.video.text.cursorHidden);
    EXPECT_EQ(machine.video.text.cursorStart, 6);
    EXPECT_EQ(machine.video.text.cursorEnd, 7);
}

TEST(TextOutput, ShadowKeepsCharactersAndTurnsThemDarkGreyOnBlack) {
    Machine machine;
    FillScreen(machine);
    const auto before = ScreenLines(machine);
    // The area reaches past column 80 and row 26, so just the part on the screen may be changed,
    // and there only the attributes.
    DrawShadow(machine, 78, 24, 82, 26);
    EXPECT_EQ(ScreenLines(machine), before);
    for (int column = 78; column <= 80; ++column) EXPECT_EQ(test::AttrAt(machine, column, 25), 0x08);
    EXPECT_NE(test::AttrAt(machine, 77, 25), 0x08);
}

TEST(TextWindow, InitOrdersAndLimitsTheCorners) {
    Machine machine;
    // The corners come in swapped: ordering gives 10 to 85 and 5 to 30, and limiting gives 80 and
    // 25, the same box as b. The inside excludes both borders: 80 - 10 - 1 = 69 columns and 25 - 5
    // - 1 = 19 rows.
    TextWindow a(machine, {.left = 85, .top = 30, .right = 10, .bottom = 5,
                           .frameColor = 15, .backColor = 1, .title = "T", .hasShadow = true});
    TextWindow b(machine, {.left = 10, .top = 5, .right = 80, .bottom = 25,
                           .frameColor = 15, .backColor = 1, .title = "T", .hasShadow = true});
    EXPECT_EQ(a.left(), b.left());
    EXPECT_EQ(a.right(), 80);
    EXPECT_EQ(a.top(), 5);
    EXPECT_EQ(a.bottom(), 25);
    EXPECT_EQ(a.innerWidth(), 69);
    EXPECT_EQ(a.innerHeight(), 19);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(a.textColor(), 15);
    TextWindow longTitle(machine, {.left = 1, .top = 1, .right = 10, .bottom = 5,
                                   .frameColor = 15, .backColor = 1, .title = std::string(100, 'x')});
    // A title is cut to 80 characters even where the window is narrower; whether it fits is
    // decided when it is drawn.
    EXPECT_EQ(longTitle.title().size(), 80u);
}

TEST(TextWindow, OpenDrawsFrameTitleAndShadow) {
    Machine machine;
    FillScreen(machine);
    TextWindow window(machine, {.left = 15, .top = 5, .right = 65, .bottom = 15,
                                .frameColor = 8, .backColor = 7, .title = "Hello", .hasShadow = true, .frameStyle = 3});
    window.Open();
    // Row strings count from 0, so lines[4][14] is the corner at column 15, row 5.
    const auto lines = ScreenLines(machine);
    EXPECT_EQ(static_cast<std::uint8_t>(lines[4][14]), 213);  // top-left, style 3
    EXPECT_EQ(static_cast<std::uint8_t>(lines[4][64]), 184);
    EXPECT_EQ(static_cast<std::uint8_t>(lines[14][14]), 212);
    EXPECT_EQ(static_cast<std::uint8_t>(lines[14][64]), 190);
    EXPECT_EQ(static_cast<std::uint8_t>(lines[9][14]), 179);
    EXPECT_EQ(static_cast<std::uint8_t>(lines[4][20]), 205);
    // Title "[ Hello ]" centred: column (65 - 15) div 2 - 9 div 2 = 21.
    EXPECT_EQ(ScreenText(machine, 15 + 21, 5, 9), "[ Hello ]");
    EXPECT_EQ(Fore(machine, 15, 5), 8);
    EXPECT_EQ(Back(machine, 15, 5), 7);
    // Between the borders at 15 and 65 lie 49 columns, and Open must blank the pattern there.
    EXPECT_EQ(ScreenText(machine, 16, 6, 49), std::string(49, ' '));
    EXPECT_EQ(Back(machine, 40, 10), 7);
    // Shadow: the row below shifted right, the column to the right shifted down.
    EXPECT_EQ(test::AttrAt(machine, 16, 16), 0x08);
    EXPECT_EQ(test::AttrAt(machine, 65, 16), 0x08);
    EXPECT_EQ(test::AttrAt(machine, 66, 6), 0x08);
    EXPECT_EQ(test::AttrAt(machine, 66, 16), 0x08);
    // The fill pattern gives these two cells 0x79 and 0x53, so a shadow starting one cell too
    // early would be noticed.
    EXPECT_NE(test::AttrAt(machine, 15, 16), 0x08);
    EXPECT_NE(test::AttrAt(machine, 66, 5), 0x08);
    EXPECT_TRUE(window.isOpen());
}

TEST(TextWindow, CloseRestoresEverythingIncludingTheShadow) {
    Machine machine;
    FillScreen(machine);
    // Compares the whole text memory, attributes as well as characters. If the second Open saved
    // the screen again, it would save the window itself, and Close would bring that back instead
    // of the pattern.
    const auto before = machine.video.text.memory;
    TextWindow window(machine, {.left = 15, .top = 5, .right = 65, .bottom = 15,
                                .frameColor = 8, .backColor = 7, .hasShadow = true, .frameStyle = 3});
    window.Open();
    window.Open();  // a second Open changes nothing
    window.WriteText(2, 2, "text", 15);
    window.Close();
    EXPECT_EQ(machine.video.text.memory, before);
    window.Close();  // a second Close changes nothing
    EXPECT_EQ(machine.video.text.memory, before);
}

TEST(TextWindow, OverlappingWindowsClosedInReverseLeaveTheScreenAsBefore) {
    Machine machine;
    FillScreen(machine);
    const auto before = machine.video.text.memory;
    TextWindow a(machine, {.left = 5, .top = 5, .right = 60, .bottom = 20,
                           .frameColor = 1, .backColor = 4, .title = "A", .hasShadow = true});
    TextWindow b(machine, {.left = 30, .top = 10, .right = 80, .bottom = 25,
                           .frameColor = 15, .backColor = 1, .title = "B", .hasShadow = true, .frameStyle = 2});
    // Opening b saves a screen that already shows a. The windows must therefore close in reverse
    // order; with a closed first, b would later restore pieces of a.
    a.Open();
    b.Open();
    b.Close();
    a.Close();
    EXPECT_EQ(machine.video.text.memory, before);
}

TEST(TextWindow, NoShadowPastTheScreenEdges) {
    Machine machine;
    FillScreen(machine);
    const auto before = machine.video.text.memory;
    TextWindow window(machine, {.left = 60, .top = 20, .right = 80, .bottom = 25,
                                .frameColor = 15, .backColor = 1, .hasShadow = true});
    window.Open();
    EXPECT_EQ(static_cast<std::uint8_t>(ScreenLines(machine)[24][79]), 188);
    // Column 80 carries pattern attributes 0x31 to 0x43 in these rows, so a value of 0x08 could
    // only come from a misplaced shadow.
    for (int row = 1; row < 20; ++row) EXPECT_NE(test::AttrAt(machine, 80, row), 0x08) << row;
    window.Close();
    EXPECT_EQ(machine.video.text.memory, before);
}

TEST(TextWindow, LabelsReplaceEachOtherAndOverlongOnesAreDropped) {
    Machine machine;
    // With its brackets and blanks the title needs 79 + 4 = 83 columns, more than the 80 of the
    // window.
    TextWindow window(machine, {.left = 1, .top = 2, .right = 80, .bottom = 25,
                                .frameColor = 15, .backColor = 1, .title = std::string(79, 'L')});
    window.Open();
    EXPECT_EQ(ScreenLines(machine)[1], "\xC9" + std::string(78, '\xCD') + "\xBB");  // title too long: plain line
    // An empty footer draws the plain border, without empty brackets.
    window.ShowFooter("", 14);
    EXPECT_EQ(ScreenLines(machine)[24], "\xC8" + std::string(78, '\xCD') + "\xBC");
    window.ShowFooter("A long first footer", 14);
    // The second footer is shorter than the first, so the border line must be redrawn before it is
    // written or the ends of the old text would remain.
    window.ShowFooter(" Vessantor 2.00 ", 14);
    const std::string bottom = ScreenLines(machine)[24];
    EXPECT_EQ(bottom.find("first"), std::string::npos);
    const std::size_t at = bottom.find("[  Vessantor 2.00  ]");
    ASSERT_NE(at, std::string::npos);
    // The find result counts from 0, so the bracket is in column at + 1 and the label itself,
    // which begins with a blank, in column at + 3. The colour 14 applies to that label.
    EXPECT_EQ(Fore(machine, static_cast<int>(at) + 3, 25), 14);
}

TEST(TextWindow, WriteTextIgnoresPositionsBeyondTheWindow) {
    Machine machine;
    TextWindow window(machine, {.left = 10, .top = 5, .right = 20, .bottom = 10,
                                .frameColor = 15, .backColor = 1, .frameStyle = 1});
    window.Open();
    const auto before = machine.video.text.memory;
    // The inside is 9 by 4 here. Column 12 of the window would be screen column 22, two past the
    // right border at 20, and is refused, as is row 7.
    window.WriteText(window.innerWidth() + 3, 1, "X", 14);
    window.WriteText(1, window.innerHeight() + 3, "X", 14);
    EXPECT_EQ(machine.video.text.memory, before);
    window.WriteText(window.innerWidth() + 2, 1, "X", 14);  // one past the frame is still written
    EXPECT_EQ(ScreenText(machine, 21, 6, 1), "X");
    // The inside runs from column 11 to 19, so three letters land on 14 to 16 with three blanks on
    // either side. The text brings its own foreground and keeps the window's background.
    window.WriteCentered(2, "abc", 14);
    EXPECT_EQ(ScreenText(machine, 10 + 4, 7, 3), "abc");
    EXPECT_EQ(Fore(machine, 14, 7), 14);
    EXPECT_EQ(Back(machine, 14, 7), 1);
}

TEST(TextWindow, ClearBlanksTheInsideOnly) {
    Machine machine;
    TextWindow window(machine, {.left = 10, .top = 5, .right = 20, .bottom = 10,
                                .frameColor = 15, .backColor = 1, .frameStyle = 1});
    window.Open();
    // Nine characters fill the inside row exactly, so Clear has to reach both ends of it while
    // leaving the border at column 10 in place.
    window.WriteText(1, 1, "xxxxxxxxx", 14);
    window.Clear();
    EXPECT_EQ(ScreenText(machine, 11, 6, 9), std::string(9, ' '));
    EXPECT_EQ(static_cast<std::uint8_t>(ScreenLines(machine)[5][9]), 179);
}

TEST(TextWindow, DegenerateCornersStayOnTheScreen) {
    Machine machine;
    FillScreen(machine);
    const auto before = machine.video.text.memory;
    // Corners of 0, a frame style beyond those used elsewhere here and a far-off write must not
    // leave traces: after Close the memory has to equal the pattern again.
    TextWindow window(machine, {.left = 0, .top = 0, .right = 0, .bottom = 0, .frameColor = 15, .backColor = 1,
                                .title = "Title", .hasShadow = true, .frameStyle = 7});
    window.Open();
    window.WriteText(200, 200, "x", 1);
    window.ShowFooter("f", 1);
    window.Close();
    EXPECT_EQ(machine.video.text.memory, before);
    // Both columns lie right of the screen. The window is pushed back to 78 to 80, which leaves
    // one inner column between the borders, 80 - 78 - 1 = 1, and no room for a shadow.
    TextWindow wide(machine, {.left = 90, .top = 30, .right = 95, .bottom = 40,
                              .frameColor = 15, .backColor = 1, .hasShadow = true});
    wide.Open();
    wide.Clear();
    EXPECT_EQ(wide.left(), 78);
    EXPECT_EQ(wide.innerWidth(), 1);
    wide.Close();
    EXPECT_EQ(machine.video.text.memory, before);
}

}  // namespace
}  // namespace vessantor
