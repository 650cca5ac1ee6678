/*
 * Checks the path from host input and machine state to pixels: SDL keys become BIOS key strokes, a
 * PSF font is loaded, and text or graphics screens are rendered into 32-bit pixels. The later
 * tests use a ShownScreen, which is told what was last rendered and then reports whether, and in
 * which pixel rows, the machine now looks different. The order there matters: render, Remember,
 * change the machine, ask ChangeFrom, render those rows, RememberRows. Text columns and rows count
 * from 1 but pixels from 0, so a cell starts at pixel ((column - 1) * 8, (row - 1) * 16).
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "frontend/font.hpp"
#include "frontend/screen_render.hpp"
#include "frontend/sdl_keymap.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// One key press and the stroke it must give. An ascii of 0 or 0xE0 stands for a key without a
// character, which is then told apart by its scan code.
struct MapCase {
    SDL_Keycode key;
    // SDL's KMOD bits, which may be combined: Caps Lock and Shift together give 'a' again, as the
    // two cancel out on a letter.
    std::uint16_t modifiers;
    int ascii;
    int scan;
};

// Page Up shows how much hangs on the modifiers: alone it gives 0xE0 and 0x49, with Ctrl 0xE0 and
// 0x84, with Alt 0 and 0x99. The keypad's 9 shares scan code 0x49 but has character 0, so both
// halves of a stroke have to be compared.
TEST(SdlKeyMap, HostKeysBecomeBiosStrokes) {
    const std::vector<MapCase> cases = {
        {SDLK_a, KMOD_NONE, 'a', 0x1E},          {SDLK_a, KMOD_LSHIFT, 'A', 0x1E},
        {SDLK_a, KMOD_CAPS, 'A', 0x1E},          {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 'a', 0x1E},
        {SDLK_1, KMOD_LSHIFT, '!', 0x02},        {SDLK_MINUS, KMOD_NONE, '-', 0x0C},
        {SDLK_PERIOD, KMOD_NONE, '.', 0x34},     {SDLK_SLASH, KMOD_SHIFT, '?', 0x35},
        {SDLK_RETURN, KMOD_NONE, 13, 0x1C},      {SDLK_ESCAPE, KMOD_NONE, 27, 0x01},
        {SDLK_BACKSPACE, KMOD_NONE, 8, 0x0E},    {SDLK_TAB, KMOD_LSHIFT, 0, 0x0F},
        {SDLK_SPACE, KMOD_NONE, ' ', 0x39},      {SDLK_F1, KMOD_NONE, 0, 59},
        {SDLK_F11, KMOD_NONE, 0, 133},           {SDLK_F12, KMOD_NONE, 0, 134},
        {SDLK_UP, KMOD_NONE, 0xE0, 72},          {SDLK_DELETE, KMOD_NONE, 0xE0, 83},
        {SDLK_LEFT, KMOD_LCTRL, 0xE0, 115},      {SDLK_RIGHT, KMOD_RCTRL, 0xE0, 116},
        {SDLK_UP, KMOD_LCTRL, 0xE0, 141},        {SDLK_DOWN, KMOD_LCTRL, 0xE0, 145},
        {SDLK_PAGEUP, KMOD_LCTRL, 0xE0, 0x84},   {SDLK_PAGEDOWN, KMOD_LALT, 0, 0xA1},
        // The rest of the zoom box's keys.
        {SDLK_HOME, KMOD_NONE, 0xE0, 0x47},      {SDLK_END, KMOD_NONE, 0xE0, 0x4F},
        {SDLK_PAGEUP, KMOD_NONE, 0xE0, 0x49},    {SDLK_PAGEDOWN, KMOD_NONE, 0xE0, 0x51},
        {SDLK_PAGEDOWN, KMOD_RCTRL, 0xE0, 0x76}, {SDLK_PAGEUP, KMOD_RALT, 0, 0x99},
        {SDLK_KP_9, KMOD_NONE, 0, 0x49},
        {SDLK_x, KMOD_LALT, 0, 0x2D},            {SDLK_c, KMOD_LCTRL, 3, 0x2E},
        // Keypad: NumLock off gives the navigation codes with character 0,
        // NumLock on the digits with the keypad's scan codes.
        {SDLK_KP_8, KMOD_NONE, 0, 72},           {SDLK_KP_4, KMOD_NONE, 0, 75},
        {SDLK_KP_8, KMOD_NUM, '8', 72},          {SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, 0, 72},
        {SDLK_KP_PLUS, KMOD_NONE, '+', 0x4E},    {SDLK_KP_ENTER, KMOD_NONE, 13, 0xE0},
    };
    for (const MapCase& c : cases) {
        const auto stroke = MapSdlKey(c.key, c.modifiers);
        // A key that maps to nothing ends the test here, before the lines below dereference the
        // result.
        ASSERT_TRUE(stroke) << "key " << c.key;
        EXPECT_EQ(stroke->ascii, c.ascii) << "key " << c.key << " mod " << c.modifiers;
        EXPECT_EQ(stroke->scan, c.scan) << "key " << c.key << " mod " << c.modifiers;
    }
}

// A modifier pressed alone must yield an empty result, not a stroke of zeros. Enter and F11 count
// as full screen keys just with Alt held, the left or the right one; without it they stay ordinary
// keys, with strokes in the table above.
TEST(SdlKeyMap, ModifiersAloneAndTheFullScreenKeysGiveNothing) {
    EXPECT_FALSE(MapSdlKey(SDLK_LSHIFT, KMOD_LSHIFT));
    EXPECT_FALSE(MapSdlKey(SDLK_CAPSLOCK, KMOD_NONE));
    EXPECT_TRUE(IsFullScreenToggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(IsFullScreenToggle(SDLK_F11, KMOD_RALT));
    EXPECT_FALSE(IsFullScreenToggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(IsFullScreenToggle(SDLK_F11, KMOD_NONE));
}

// Needs the font file installed at kDefaultFontPath; without it the test fails with the loader's
// message.
TEST(Font, DebiansVgaFontLoadsWithCodePage437Glyphs) {
    std::string error;
    const auto font = LoadPsfFont(kDefaultFontPath, error);
    ASSERT_TRUE(font) << error;
    // The full block (DBh) is solid, the space empty, the double line
    // corner ╔ (C9h) runs right along line 5 and down column 2.
    for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
            EXPECT_TRUE(font->Pixel(0xDB, x, y));
            EXPECT_FALSE(font->Pixel(' ', x, y));
        }
    }
    // The first two points lie on the cell's right edge and bottom line, where the strokes must
    // reach the border to join the neighbouring cells. The third, in the top left corner, lies
    // outside both strokes.
    EXPECT_TRUE(font->Pixel(0xC9, 7, 5));
    EXPECT_TRUE(font->Pixel(0xC9, 2, 15));
    EXPECT_FALSE(font->Pixel(0xC9, 0, 0));
}

// Each failure must leave a message that names its cause, so the error text is checked as well as
// the empty result.
TEST(Font, MissingOrForeignFilesAreReported) {
    std::string error;
    EXPECT_FALSE(LoadPsfFont("/nonexistent/font.psf.gz", error));
    EXPECT_NE(error.find("cannot open the text font /nonexistent/font.psf.gz"), std::string::npos);

    // The process id in the name keeps test runs going on at the same time from writing each
    // other's file.
    const auto path = std::filesystem::temp_directory_path() / ("vessantor_font_" + std::to_string(::getpid()));
    gzFile out = gzopen(path.c_str(), "wb");
    // The fourth byte is the glyph height. This file also ends after its header, yet the height is
    // what must be reported, so the loader has to judge the height before it misses the glyphs.
    const unsigned char header[4] = {0x36, 0x04, 0x00, 0x0E};  // 14-line glyphs
    gzwrite(out, header, 4);
    gzclose(out);
    EXPECT_FALSE(LoadPsfFont(path.string(), error));
    EXPECT_NE(error.find("lines high, not 16"), std::string::npos) << error;

    // Mode "wb" empties the same file first. The height is now 16 and passes, which leaves the
    // absent glyph data as the thing to report.
    out = gzopen(path.c_str(), "wb");
    const unsigned char shortHeader[4] = {0x36, 0x04, 0x00, 0x10};
    gzwrite(out, shortHeader, 4);
    // Closing writes out what zlib still holds, so it has to come before the load.
    gzclose(out);
    EXPECT_FALSE(LoadPsfFont(path.string(), error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    std::filesystem::remove(path);
}

// Holds a real font, a text screen and the pixels of the last Render. A fatal failure in SetUp
// makes googletest skip the test body, so no test draws with a font that did not load.
class TextRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto loaded = LoadPsfFont(kDefaultFontPath, error);
        ASSERT_TRUE(loaded) << error;
        font = *loaded;
        // Keeps the cursor out of the colour tests; the cursor test turns it on again.
        screen.cursorHidden = true;
    }
    // Takes zero-based pixels and checks no bounds; the vector is empty until Render has run.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kTextPixelWidth + x)]; }
    void Render(BlinkPhase blink, Pointer pointer = {}) { RenderText(screen, font, blink, pointer, pixels); }

    VgaFont font;
    TextScreen screen;
    std::vector<std::uint32_t> pixels;
};

// The low four bits of an attribute are the foreground and the bits above them the background:
// 0x1E is 14 on 1. Column 2, row 3 starts at pixel (8, 32). A full block shows just the foreground
// and a space just the background, so one sample in each cell is enough. Pixels are 0xAARRGGBB
// with opaque alpha.
TEST_F(TextRender, CellsShowTheirForegroundAndBackgroundColours) {
    screen.Char(2, 3) = 0xDB;
    screen.Attr(2, 3) = 0x1E;  // yellow on blue
    screen.Char(3, 3) = ' ';
    screen.Attr(3, 3) = 0x4F;  // white on red
    Render({});
    // Asserted before At is used, which would otherwise read past the end of a smaller vector.
    ASSERT_EQ(pixels.size(), 640u * 400u);
    EXPECT_EQ(At(8 + 3, 32 + 5), 0xFFFFFF55u);
    EXPECT_EQ(At(16 + 3, 32 + 5), 0xFFAA0000u);
}

// The top bit of 0x9F means blinking, not a bright background, so the background is colour 1 and
// not 9. In the off phase the full block takes that blue.
TEST_F(TextRender, BlinkingForegroundVanishesInTheOffPhase) {
    screen.Char(1, 1) = 0xDB;
    screen.Attr(1, 1) = 0x9F;  // blinking white on blue
    Render({true, true});
    EXPECT_EQ(At(4, 8), 0xFFFFFFFFu);
    Render({false, true});
    EXPECT_EQ(At(4, 8), 0xFF0000AAu);
    EXPECT_TRUE(BlinkPhaseAt(0).textOn);
    EXPECT_FALSE(BlinkPhaseAt(300).textOn);
    EXPECT_TRUE(BlinkPhaseAt(540).textOn);
}

TEST_F(TextRender, CursorShapeLinesAndHiddenFlag) {
    screen.cursorHidden = false;
    screen.cursorColumn = 5;
    screen.cursorRow = 2;
    screen.cursorStart = 6;
    screen.cursorEnd = 7;  // the underline of the line editor, on 16-line cells
    screen.Attr(5, 2) = 0x07;
    const CursorLines lines = CursorLinesOf(screen);
    EXPECT_TRUE(lines.visible);
    EXPECT_EQ(lines.first, 13);
    EXPECT_EQ(lines.last, 14);
    Render({true, true});
    EXPECT_EQ(At(32 + 2, 16 + 13), 0xFFAAAAAAu);
    EXPECT_EQ(At(32 + 2, 16 + 10), 0xFF000000u);
    // The second flag is the cursor's own phase: the text stays on while the cursor goes.
    Render({true, false});
    EXPECT_EQ(At(32 + 2, 16 + 13), 0xFF000000u);
    // This bit in the start line hides the cursor even though cursorHidden is still false.
    screen.cursorStart = 0x20;  // 2000h: hidden
    EXPECT_FALSE(CursorLinesOf(screen).visible);
}

TEST_F(TextRender, ThePointerIsAReverseVideoCell) {
    screen.Char(12, 1) = ' ';
    screen.Attr(12, 1) = 0x7F;  // white on light grey, the menu bar
    // The pointer is given in pixels and snaps to the cell it is in: x 92 / 8 = 11 and y 4 / 16 =
    // 0, counted from 0, which is column 12, row 1.
    Render({}, Pointer{true, 11 * 8 + 4, 4});
    EXPECT_EQ(At(11 * 8 + 1, 3), 0xFF000000u);  // background 7 XOR 7 = black
    Render({}, Pointer{false, 11 * 8 + 4, 4});
    EXPECT_EQ(At(11 * 8 + 1, 3), 0xFFAAAAAAu);
}

TEST(GraphicsRender, DacColoursAndTheArrowPointer) {
    Machine machine;
    machine.video.mode = DisplayMode{DisplayKind::Graphics, 0x13, 320, 200, 8, 320};
    // The DAC holds three components per entry, each from 0 to 63, so 63 must widen to 0xFF.
    machine.video.dac.rgb[3 * 9 + 0] = 0;  // entry 9: full blue
    machine.video.dac.rgb[3 * 9 + 1] = 0;
    machine.video.dac.rgb[3 * 9 + 2] = 63;
    machine.video.memory[10 * 320 + 20] = 9;
    std::vector<std::uint32_t> pixels;
    RenderGraphics(machine.video, Pointer{}, pixels);
    ASSERT_EQ(pixels.size(), 320u * 200u);
    EXPECT_EQ(pixels[10 * 320 + 20], 0xFF0000FFu);
    // The tip is on the last pixel, so the rest of the arrow falls outside the picture and must
    // not be written.
    RenderGraphics(machine.video, Pointer{true, 319, 199}, pixels);  // clipped at the corner
    EXPECT_EQ(pixels[199 * 320 + 319], 0xFF000000u);
    RenderGraphics(machine.video, Pointer{true, 100, 50}, pixels);
    EXPECT_EQ(pixels[52 * 320 + 101], 0xFFFFFFFFu);  // inside the arrow
}

// A drawing adds rows to a picture already shown: the change is those rows,
// and rendering only them (the pointer crosses one) gives the pixels a whole
// new render gives, in every depth.
TEST(GraphicsRender, OnlyTheRowsPlottedSinceTheLastFrameAreRenderedAgain) {
    for (const std::uint8_t bits : {8, 15, 16, 24}) {
        Machine machine;
        // 15 and 16 bits both take two bytes. At 24 bits a line is 336 * 3 = 1008 bytes, of which
        // 960 are visible, so rows must be found by bytesPerLine and not by the width.
        const std::uint16_t pixelBytes = bits == 8 ? 1 : bits == 24 ? 3 : 2;
        // A line longer than the picture, as VESA modes may have.
        machine.video.mode = DisplayMode{DisplayKind::Graphics, 0x101, 320, 200, bits, 336u * pixelBytes};
        for (std::size_t i = 0; i < 768; ++i) machine.video.dac.rgb[i] = static_cast<std::uint8_t>(i % 64);
        // The tip at row 100 lies between the two rows changed below, so a partial render has to
        // draw the pointer again too.
        const Pointer pointer{true, 40, 100};
        std::vector<std::uint32_t> shownPixels;
        RenderGraphics(machine.video, pointer, shownPixels);
        ShownScreen shown;
        shown.Remember(machine.video, BlinkPhase{}, pointer);

        const std::uint32_t line = machine.video.mode.bytesPerLine;
        for (std::uint32_t i = 0; i < 320u * pixelBytes; ++i) {
            machine.video.memory[98 * line + i] = static_cast<std::uint8_t>(i * 7 + 1);
            machine.video.memory[103 * line + i] = static_cast<std::uint8_t>(i * 3 + 5);
        }
        // The change is one span from the first to the last differing row, so the untouched rows
        // 99 to 102 are in it.
        const ScreenChange change = shown.ChangeFrom(machine.video, BlinkPhase{}, pointer);
        ASSERT_FALSE(change.whole) << int{bits};
        EXPECT_EQ(change.firstRow, 98) << int{bits};
        EXPECT_EQ(change.lastRow, 103) << int{bits};

        // Draws into the earlier frame's pixels; the rows outside the span keep what they had.
        RenderGraphicsRows(machine.video, pointer, change.firstRow, change.lastRow, shownPixels);
        std::vector<std::uint32_t> whole;
        RenderGraphics(machine.video, pointer, whole);
        EXPECT_EQ(shownPixels, whole) << int{bits};

        shown.RememberRows(machine.video, BlinkPhase{}, pointer, change);
        EXPECT_TRUE(shown.Matches(machine.video, BlinkPhase{}, pointer)) << int{bits};
        // Flipping the lowest bit is sure to change the value and keeps it within 0 to 63. A new
        // colour can affect any row, so no span will do.
        machine.video.dac.rgb[5] ^= 1;
        EXPECT_TRUE(shown.ChangeFrom(machine.video, BlinkPhase{}, pointer).whole) << "new colours, " << int{bits};
    }
}

// A field's blinking cursor is all that changes on the text screen while
// the dialog waits: the window renders and sends only its row of cells.
TEST(ShownScreenTest, ACursorBlinkIsItsRowOfCells) {
    Machine machine;
    machine.video.text.cursorHidden = false;
    machine.video.text.cursorRow = 7;
    // An unloaded font is enough, since both pictures compared are drawn with it.
    const VgaFont font;
    const Pointer pointer{true, 100, 50};
    std::vector<std::uint32_t> pixels;
    RenderText(machine.video.text, font, BlinkPhase{true, true}, pointer, pixels);
    ShownScreen shown;
    shown.Remember(machine.video, BlinkPhase{true, true}, pointer);

    const ScreenChange change = shown.ChangeFrom(machine.video, BlinkPhase{true, false}, pointer);
    ASSERT_FALSE(change.whole);
    // Changes are counted in pixel rows, here 96 to 111, while RenderTextRows below takes text
    // rows from 1, hence 7 and 7.
    EXPECT_EQ(change.firstRow, 6 * kGlyphHeight);
    EXPECT_EQ(change.lastRow, 7 * kGlyphHeight - 1);
    RenderTextRows(machine.video.text, font, BlinkPhase{true, false}, pointer, 7, 7, pixels);
    std::vector<std::uint32_t> whole;
    RenderText(machine.video.text, font, BlinkPhase{true, false}, pointer, whole);
    EXPECT_EQ(pixels, whole);
    shown.RememberRows(machine.video, BlinkPhase{true, false}, pointer, change);
    EXPECT_TRUE(shown.Matches(machine.video, BlinkPhase{true, false}, pointer));

    machine.video.text.Char(1, 1) = 'x';  // with anything else changed, all of it
    EXPECT_TRUE(shown.ChangeFrom(machine.video, BlinkPhase{true, true}, pointer).whole);
}

// The window renders again only what would look different: each case
// changes one thing after the screen was remembered as shown.
struct ShownCase {
    const char* what;
    bool graphics;
    // Runs after Remember and may alter the machine, the blink phase or the pointer.
    std::function<void(Machine&, BlinkPhase&, Pointer&)> change;
    bool same;
};

// The limits are picked closely. The pointer starts at x 100 in the cell 96 to 103, so 3 more
// stays inside and 8 more leaves it. Byte 63999 is the last visible pixel and 64000 the first
// beyond it.
TEST(ShownScreenTest, OnlyWhatShowsCountsAsAChange) {
    const std::vector<ShownCase> cases = {
        {"nothing", false, [](Machine&, BlinkPhase&, Pointer&) {}, true},
        {"a character", false, [](Machine& m, BlinkPhase&, Pointer&) { m.video.text.Char(80, 25) = 'x'; }, false},
        {"an attribute", false, [](Machine& m, BlinkPhase&, Pointer&) { m.video.text.Attr(1, 1) = 0x1F; }, false},
        {"the pointer inside its cell", false, [](Machine&, BlinkPhase&, Pointer& p) { p.x += 3; }, true},
        {"the pointer to the next cell", false, [](Machine&, BlinkPhase&, Pointer& p) { p.x += 8; }, false},
        {"the pointer hidden", false, [](Machine&, BlinkPhase&, Pointer& p) { p.shown = false; }, false},
        {"the blink phase, nothing blinking", false, [](Machine&, BlinkPhase& b, Pointer&) { b = {false, false}; },
         true},
        {"the blink phase over a blinking cell", false,
         [](Machine& m, BlinkPhase& b, Pointer&) {
             m.video.text.Attr(5, 5) = 0x87;
             b.textOn = false;
         },
         false},
        {"a hidden cursor moved", false, [](Machine& m, BlinkPhase&, Pointer&) { m.video.text.cursorRow = 9; }, true},
        {"the cursor shown", false, [](Machine& m, BlinkPhase&, Pointer&) { m.video.text.cursorHidden = false; },
         false},
        {"a pixel", true, [](Machine& m, BlinkPhase&, Pointer&) { m.video.memory[199 * 320 + 319] = 1; }, false},
        {"a pixel beyond the visible frame", true,
         [](Machine& m, BlinkPhase&, Pointer&) { m.video.memory[320 * 200] = 1; }, true},
        {"a DAC entry", true, [](Machine& m, BlinkPhase&, Pointer&) { m.video.dac.rgb[767] = 1; }, false},
        {"the graphics pointer by a pixel", true, [](Machine&, BlinkPhase&, Pointer& p) { ++p.y; }, false},
        {"the blink phase in graphics", true, [](Machine&, BlinkPhase& b, Pointer&) { b = {false, false}; }, true},
        {"the mode", true, [](Machine& m, BlinkPhase&, Pointer&) { m.video.mode.kind = DisplayKind::Text; }, false},
    };
    for (const ShownCase& c : cases) {
        // A new machine for each case, so that no change carries over to the next.
        Machine machine;
        // With the cursor hidden and nothing blinking, a new blink phase alone makes no visible
        // difference.
        machine.video.text.cursorHidden = true;
        if (c.graphics) machine.video.mode = DisplayMode{DisplayKind::Graphics, 0x13, 320, 200, 8, 320};
        BlinkPhase blink;
        Pointer pointer{true, 100, 50};
        ShownScreen shown;
        // Before the first Remember even an unchanged machine must not match, or the first frame
        // would not be drawn.
        EXPECT_FALSE(shown.Matches(machine.video, blink, pointer)) << "nothing shown yet";
        shown.Remember(machine.video, blink, pointer);
        c.change(machine, blink, pointer);
        EXPECT_EQ(shown.Matches(machine.video, blink, pointer), c.same) << c.what;
    }
}

}  // namespace
}  // namespace vessantor
