// The real program, run headless with a key script: what its text screen
// shows, what it writes to standard output and how it ends.
#include <cstdlib>
#include <fstream>

#include "program_run.hpp"

namespace vessantor {
namespace {

using Program = test::ProgramRun;
using test::kFarewell;
using test::ReadText;
using test::RunResult;

TEST_F(Program, StartsAtTheMainScreenAndEscEndsIt) {
    const RunResult r = Run("Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kFarewell);
    ASSERT_EQ(r.screen.size(), 25u);
    EXPECT_EQ(r.screen[0], " Differents Fractales  Resolution Colors     Work       Movie      End          ");
    // The screen lines are UTF-8, where a frame character takes three bytes, so these checks
    // compare whole prefixes instead of counting columns. rfind with position 0 can match at the
    // start alone and so serves as a prefix test.
    EXPECT_EQ(r.screen[1].rfind("╔", 0), 0u);
    EXPECT_NE(r.screen[1].find("[ Actual Values ]"), std::string::npos);
    EXPECT_EQ(r.screen[3].rfind("║ Fractal Typ  : MANDELBROT ", 0), 0u);
    EXPECT_NE(r.screen[3].find("Calculation Time : 0.00:00"), std::string::npos);
    EXPECT_EQ(r.screen[5].rfind("║ Video Mode   :   320x200      256 Colors ", 0), 0u);
    EXPECT_EQ(r.screen[21].rfind("║ Zoomfactor   : 1 : 1 ", 0), 0u);
    EXPECT_NE(r.screen[24].find("[  Vessantor 2.00  ]"), std::string::npos);
}

TEST_F(Program, PulledDownMenuThenTheScriptRunsOut) {
    const RunResult r = Run("f");
    // Status 3 tells that the program still wanted keys when the script ended. The screen is then
    // given as it stood, here with the menu open.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("ran out"), std::string::npos) << r.err;
    ASSERT_EQ(r.screen.size(), 25u);
    EXPECT_NE(r.screen[2].find("│ Change Fractal    │"), std::string::npos);
    EXPECT_NE(r.screen[4].find("│ Draw to End       │"), std::string::npos);
    EXPECT_NE(r.screen[6].find("│ Original Value    │"), std::string::npos);
}

// A script that cannot be read stops the program before it starts: no
// screen, no dump, no farewell.
TEST_F(Program, AKeyScriptThatCannotBeReadEndsWithStatusTwo) {
    // A directory exists but cannot be read as a text file, which gives a fixed system message
    // even to a user with full rights.
    test::fs::create_directory(dir.path() / "keys.d");
    const RunResult r = Execute("--keys keys.d --screen-dump dump.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vessantor: cannot read the key script keys.d: Is a directory\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(test::fs::exists(dir.path() / "dump.txt"));
}

// Names given on the command line show as \xNN where they hold control
// characters, so an unreadable key script called "\e]52;c;..." cannot fill
// the clipboard with its message.
TEST_F(Program, MessagesEscapeTheNamesTheyShow) {
    ::setenv("HOSTILE_NAME", "keys\x1B]52;c;aGk=\x07\xC2\x9B\xFF", 1);
    // The name travels through an environment variable, and the double quotes keep the shell from
    // acting on its semicolons.
    const RunResult keys = Execute("--headless --keys \"$HOSTILE_NAME\"");
    EXPECT_EQ(keys.status, 2);
    // The bytes C2 9B are one control character in UTF-8 and are escaped byte by byte, as is FF,
    // which is not valid UTF-8. The printable rest stays as it is.
    EXPECT_EQ(keys.err, "vessantor: cannot read the key script keys\\x1B]52;c;aGk=\\x07\\xC2\\x9B\\xFF: No such file "
                        "or directory\n");

    ::setenv("HOSTILE_NAME", "no-such-folder/\x1B[2J.txt", 1);
    { std::ofstream(dir.path() / "keys.txt") << "Esc\n"; }
    // The folder does not exist, so the dump cannot be written even though the key script itself
    // is readable.
    const RunResult dump = Execute("--headless --keys keys.txt --screen-dump \"$HOSTILE_NAME\"");
    EXPECT_NE(dump.err.find("cannot write the screen dump no-such-folder/\\x1B[2J.txt\n"), std::string::npos)
        << dump.err;
    ::unsetenv("HOSTILE_NAME");
}

TEST_F(Program, InformationsScreen) {
    const RunResult r = Run("d i");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Shows(r, "[ Informations ]"));
    EXPECT_TRUE(Shows(r, "CPU Type             : Pentium"));
    EXPECT_TRUE(Shows(r, "FPU Support          : YES"));
    EXPECT_TRUE(Shows(r, "Video Memory         : 4096 KB."));
    EXPECT_TRUE(Shows(r, "Actual Directory     : C:"));
}

TEST_F(Program, OriginalValuesScreen) {
    const RunResult r = Run("f o");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Shows(r, "[ Original Values of the Fractal ]"));
    // One blank before the colon sets this apart from the main screen, which writes two, so the
    // text must come from the opened window.
    EXPECT_TRUE(Shows(r, "Fractal Typ : MANDELBROT"));
    EXPECT_TRUE(Shows(r, "xmin : -2.000000"));
}

TEST_F(Program, ErrorBoxForLastFractalBeforeAnyPicture) {
    const RunResult r = Run("f l");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Shows(r, "There was an Error !"));
    EXPECT_TRUE(Shows(r, "Not enough XMS memory for this function"));
}

TEST_F(Program, ErrorBoxGoesAwayWithAKey) {
    // The x closes the box and is used up by it, so Esc arrives at the bar and ends the program
    // with 0.
    const RunResult r = Run("f l x Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Shows(r, "There was an Error !"));
    EXPECT_EQ(r.out, kFarewell);
}

TEST_F(Program, ScreenshotWritesTheMenuScreenInCodePage437) {
    const RunResult r = Run("d s Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string bytes = ReadText(dir.path() / "screen.txt");
    ASSERT_EQ(bytes.size(), 2025u);
    // Row 1 is plain ASCII, so its code page 437 bytes equal the UTF-8 line.
    EXPECT_EQ(bytes.substr(0, 80), r.screen[0]);
    for (std::size_t row = 0; row < 25; ++row) EXPECT_EQ(bytes[row * 81 + 80], '\r') << row;
    EXPECT_EQ(static_cast<unsigned char>(bytes[81]), 201);
    // Row index 3 starts at byte 3 * 81 = 243, and the text begins 2 cells later, after the frame
    // and a blank.
    EXPECT_EQ(bytes.substr(3 * 81 + 2, 25), "Fractal Typ  : MANDELBROT");
}

TEST_F(Program, ResolutionAndColoursInOneRun) {
    // The hot letters of 1280 x 1024 and of 16.7 Mil Colors.
    const RunResult r = Run("r 1 c 1 Esc");;
    // One Esc is enough, because a choice closes its menu. With a menu still open Esc would only
    // close it, and the script would run out with status 3.
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screen.size(), 25u);
    EXPECT_EQ(r.screen[5].rfind("║ Video Mode   : 1280x1024 16.7 Mil Colors ", 0), 0u);
}

TEST_F(Program, ChangeFractalByTheList) {
    const RunResult r = Run("f c Right Enter Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screen.size(), 25u);
    EXPECT_EQ(r.screen[3].rfind("║ Fractal Typ  : HALFCHAOS ", 0), 0u);
}

}  // namespace
}  // namespace vessantor
