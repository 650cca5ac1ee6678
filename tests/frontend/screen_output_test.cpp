/*
 * Checks what leaves the program as text or pictures: code page 437 conversion, the UTF-8 screen
 * dump, the PNG writer, and the files a HeadlessFrontend writes on Close. Pictures are read back
 * by Pillow in a Python process whose printed line is compared, so these tests need
 * /usr/bin/python3 with Pillow installed. Each test that writes files works in its own scratch
 * directory and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/cp437.hpp"
#include "frontend/dumps.hpp"
#include "frontend/font.hpp"
#include "frontend/headless_frontend.hpp"
#include "platform/bios_video.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;

// Gives an empty directory of its own to each process and name. Leftovers are removed first, as
// process ids come round again. A failed ASSERT returns before the caller's clean-up and leaves
// the files in place.
fs::path ScratchDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("vessantor_frontend_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so the caller's
// comparison fails.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Cp437, KnownCharactersMapToTheirUnicodeGlyphs) {
    EXPECT_EQ(Cp437ToUtf8(0xC9), "\u2554");  // ╔
    EXPECT_EQ(Cp437ToUtf8(0xB0), "\u2591");  // ░
    EXPECT_EQ(Cp437ToUtf8(0x01), "\u263A");  // ☺
    EXPECT_EQ(Cp437ToUtf8(0x81), "\u00FC");  // ü
    EXPECT_EQ(Cp437ToUtf8('A'), "A");
    EXPECT_EQ(Cp437ToUtf8(0x7F), "\u2302");  // ⌂
    EXPECT_EQ(Cp437ToUtf8(0x00), " ");
}

// Starts at 1 because character 0 is shown as a space, and a space has to come back as 20h. The
// euro sign is not in the code page and must give no value.
TEST(Cp437, EveryCharacterComesBackFromItsUnicodeGlyph) {
    for (int c = 1; c < 256; ++c) {
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(c))), c) << c;
    }
    EXPECT_FALSE(UnicodeToCp437(U'\u20AC'));
}

TEST(ScreenDump, TwentyFiveLinesOfEightyCharacters) {
    Machine machine;
    TextScreen& text = machine.video.text;
    text.Char(1, 1) = 0xC9;
    text.Char(80, 1) = 0xBB;
    text.Char(2, 1) = 'V';
    text.Char(80, 25) = 0xB0;
    const std::string dump = TextScreenUtf8(text);
    std::istringstream lines(dump);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        const std::string expected = count == 1    ? "\u2554V" + std::string(77, ' ') + "\u2557"
                                     : count == 25 ? std::string(79, ' ') + "\u2591"
                                                   : std::string(80, ' ');
        EXPECT_EQ(line, expected) << "line " << count;
    }
    EXPECT_EQ(count, 25);
    // getline reads a last line with or without its newline, so the final one is checked here.
    EXPECT_EQ(dump.back(), '\n');
}

// Pillow reads our PNG and finds the pixels where we put them.
TEST(FrameDump, PillowReadsThePictureWithItsColours) {
    const fs::path dir = ScratchDir("frame");
    std::vector<std::uint8_t> rgb(5 * 3 * 3, 0);
    rgb[0] = 255;                   // (0, 0) red
    // Byte (2 * 5 + 4) * 3 + 2 = 44 is the last of the 45, so a picture cut short or with its
    // sides swapped would show.
    rgb[(2 * 5 + 4) * 3 + 2] = 200;  // (4, 2) blue 200
    const fs::path png = dir / "frame.png";
    ASSERT_TRUE(WritePng(png.string(), 5, 3, rgb));
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + png.string() +
                                "'); print(im.size, im.mode, im.getpixel((0, 0)), im.getpixel((4, 2)))\" > " +
                                (dir / "out.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "(5, 3) RGB (255, 0, 0) (0, 0, 200)\n");
    fs::remove_all(dir);
}

// A width of 0, then 11 bytes where 2 x 2 pixels need 12, then a valid picture for a directory
// that does not exist.
TEST(FrameDump, BadSizesGiveNoFile) {
    EXPECT_TRUE(EncodePng(0, 3, {}).empty());
    EXPECT_TRUE(EncodePng(2, 2, std::vector<std::uint8_t>(11)).empty());
    EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", 1, 1, {1, 2, 3}));
}

// The two files come from different moments: the picture is presented in graphics mode, but Close
// runs in text mode and must still write it. The character is set after the last Present, so the
// text has to be taken from the screen as it is at Close.
TEST(ExitDumpsTest, CloseWritesTheTextScreenAndTheLastGraphicsPicture) {
    const fs::path dir = ScratchDir("close");
    Machine machine;
    FrontendOptions options;
    options.screenDump = (dir / "screen.txt").string();
    options.frameDump = (dir / "frame.png").string();
    HeadlessFrontend frontend(machine, std::nullopt, options);
    machine.input.host = &frontend;
    BiosSetMode(machine, 0x13);
    machine.video.memory[0] = 4;  // default palette: red (AAh)
    frontend.Present();
    // Bit 7 of a BIOS mode number asks for the display memory not to be cleared.
    BiosSetMode(machine, 0x03 | 0x80);
    machine.video.text.Char(1, 1) = 0xB0;
    frontend.Close();
    // The frontend is destroyed before the machine, which was declared first, so the machine must
    // not keep a pointer to it.
    machine.input.host = nullptr;

    const std::string text = ReadFile(dir / "screen.txt");
    // Three bytes, the UTF-8 length of this one character.
    EXPECT_EQ(text.substr(0, 3), "\u2591");
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                                (dir / "frame.png").string() + "'); print(im.size, im.getpixel((0, 0)))\" > " +
                                (dir / "out.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "(320, 200) (170, 0, 0)\n");
    fs::remove_all(dir);
}

// The text screen as the window draws it: cells of 8 x 16 pixels in the VGA
// font and the text colours.
TEST(ExitDumpsTest, ScreenPictureShowsTheTextScreenAsTheWindowDoes) {
    const fs::path dir = ScratchDir("screenpng");
    std::string error;
    std::optional<VgaFont> font = LoadPsfFont(kDefaultFontPath, error);
    // Must hold before the font is dereferenced for the frontend below.
    ASSERT_TRUE(font) << error;
    Machine machine;
    FrontendOptions options;
    options.screenPng = (dir / "screen.png").string();
    HeadlessFrontend frontend(machine, std::nullopt, options, *font);
    TextScreen& text = machine.video.text;
    text.Char(1, 1) = 0xDB;  // the full block, white on blue
    text.Attr(1, 1) = 0x1F;
    text.Char(2, 1) = ' ';
    text.Attr(2, 1) = 0x1F;
    text.Char(80, 25) = 0xDB;  // yellow on black
    text.Attr(80, 25) = 0x0E;
    // No Present comes before this, so Close itself has to draw the text screen.
    frontend.Close();

    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                                (dir / "screen.png").string() +
                                "'); print(im.size, im.getpixel((3, 8)), im.getpixel((12, 8)), im.getpixel((636, 396)))\" > " +
                                (dir / "out.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The samples lie in the first cell, the second cell (x 8 to 15) and the last one, which
    // starts at (632, 384).
    EXPECT_EQ(ReadFile(dir / "out.txt"), "(640, 400) (255, 255, 255) (0, 0, 170) (255, 255, 85)\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vessantor
