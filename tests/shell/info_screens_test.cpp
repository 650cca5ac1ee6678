/*
 * Checks the text that the value and information windows write to the machine's text screen, and
 * the formatting functions behind it. The pure functions are run over tables of input and expected
 * text. The window tests fill a FractalParams or SystemInfo by hand, draw it and read the cells
 * back, so they need a started session or an opened window first. The last group saves the whole
 * screen to a file and compares it with the cells byte by byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/engine.hpp"
#include "shell/info_screens.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using namespace test;

// The text is minutes, a point, two digits of seconds, a colon and two digits of hundredths.
// Hundredths are cut, not rounded: 125.375 s is 2 min 5.375 s and gives 2.05:37, and 59.999 s
// stays at 0.59:99. Minutes do not roll over into hours, so 3600 s reads 60.00:00.
TEST(FormatCalcTime, MinutesSecondsHundredths) {
    struct Case {
        Real80 start, end;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0.00:00"},           {0, 125.375L, "2.05:37"},      {0, 59.999L, "0.59:99"},
        {100.25L, 200.5L, "1.40:25"}, {36000, 39600, "60.00:00"},    {0, 61.5L, "1.01:50"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCalcTime(c.start, c.end), c.text) << static_cast<double>(c.end);
}

TEST(FormatCalcTime, NonsenseTimesGiveSomeTextAndNoTrap) {
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    const Real80 inf = std::numeric_limits<Real80>::infinity();
    EXPECT_FALSE(FormatCalcTime(0, nan).empty());
    EXPECT_FALSE(FormatCalcTime(0, inf).empty());
    EXPECT_FALSE(FormatCalcTime(86399, 1).empty());  // across midnight: no correction, but defined
}

TEST(FormatFixed, DigitsAfterThePointAndNoBlanks) {
    EXPECT_EQ(FormatFixed(4, 6), "4.000000");
    EXPECT_EQ(FormatFixed(-1.5L, 16), "-1.5000000000000000");
    EXPECT_EQ(FormatFixed(0.325L, 6), "0.325000");
    EXPECT_EQ(FormatFixed(std::numeric_limits<Real80>::infinity(), 16), "inf");
    // 1e4000 fits the extended type but not a double. Its 4001 whole digits, the point and 16
    // decimals make 4018 characters, so the point must sit 17 from the end.
    const std::string huge = FormatFixed(1e4000L, 16);  // every digit, however many
    ASSERT_GT(huge.size(), 4000u);
    EXPECT_EQ(huge[huge.size() - 17], '.');
}

// Loads the defaults through a temporary engine and returns a copy of its params, so a test can
// change single fields and keep the rest.
FractalParams ParamsOfType(std::uint16_t type) {
    FractalEngine engine;
    engine.LoadTypeDefaults(type);
    return engine.params;
}

// The default width comes from the fractal type, the current one from xmin and xmax. Type 1 is 3
// wide, so -0.5 to 1 gives 3 / 1.5 = 2, and 0 to 0.7 gives 4.28, shown as 4. Swapped corners give
// a negative factor. A question mark stands for zero width, NaN, an unknown type or a ratio as
// large as 3e12.
TEST(ZoomFactorText, DefaultWidthOverCurrentWidth) {
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    struct Case {
        std::uint16_t type;
        Real80 xmin, xmax;
        const char* text;
    };
    const Case cases[] = {
        {1, -2, 1, "1"},         {1, -0.5L, 1, "2"},        {1, 0, 1, "3"},       {1, 0, 0.7L, "4"},
        {1, 1, -2, "-1"},        {5, -2, 2, "1"},           {1, 1, 1, "?"},       {1, nan, 1, "?"},
        {1, 0, 1e-12L, "?"},     {1, 0, 3.0L / 1048576, "1048576"}, {1, 0, 1e300L, "0"}, {0, -2, 1, "?"},
        {999, -2, 1, "?"},
    };
    for (const Case& c : cases) {
        FractalParams p = ParamsOfType(1);
        p.fractalType = c.type;
        p.xmin = c.xmin;
        p.xmax = c.xmax;
        EXPECT_EQ(ZoomFactorText(p), c.text) << c.type << " " << static_cast<double>(c.xmax);
    }
}

class ValuesWindow : public ShellFixture {
protected:
    void SetUp() override { Start(); }

    void Show(const FractalParams& params) {
        program.engine.params = params;
        ShowActualValues(*session);
    }
    // Takes a column and row inside the values window, counted from 1, and converts them to screen
    // positions before reading.
    std::string At(int column, int row, int length) const {
        return ScreenText(machine, ValuesColumn(column), ValuesRow(row), length);
    }
};

TEST_F(ValuesWindow, JuliaShowsItsSpecialValuesAfterTheirLabels) {
    FractalParams p = ParamsOfType(7);  // JULIA-POWER: three of four
    Show(p);
    EXPECT_EQ(At(2, 9, 28), "REAL      0.3250000000000000");
    EXPECT_EQ(At(38, 9, 29), "IMAGINARY -0.0430000000000000");
    EXPECT_EQ(At(2, 10, 28), "POWER     2.0000000000000000");
    // This type has no fourth value, so its label and number must both be missing: 41 blanks from
    // column 38 reach the last inner column, 78.
    EXPECT_EQ(At(38, 10, 41), std::string(41, ' '));
    EXPECT_EQ(At(2, 2, 26), "Fractal Typ  : JULIA-POWER");
}

TEST_F(ValuesWindow, SphereShowsTheAnglesInsteadOfTheZoomFactor) {
    FractalParams p = ParamsOfType(1);
    p.renderStyle = kRenderSphere;
    p.Xwinkel = 30;
    p.Ywinkel = -12.5L;
    Show(p);
    // The byte F8 is the degree sign in code page 437. Angles take eight decimals where the
    // corners take sixteen.
    EXPECT_EQ(At(2, 20, 27), "X-Axis       : 30.00000000\xF8");
    EXPECT_EQ(At(38, 20, 28), "Y-Axis       : -12.50000000\xF8");
    EXPECT_EQ(Lines()[ValuesRow(20) - 1].find("Zoomfactor"), std::string::npos);
}

TEST_F(ValuesWindow, CurrentCornersWithSixteenDecimalsAndPositions) {
    FractalParams p = ParamsOfType(1);
    p.xmin = -0.5L;
    p.xmax = 1;
    p.posx = -7;
    p.posy = 123456;
    p.maxIteration = 65535;
    p.drawStyle = 5;
    Show(p);
    EXPECT_EQ(At(2, 6, 26), "xmin : -0.5000000000000000");
    EXPECT_EQ(At(2, 19, 17), "Calc at posx : -7");
    EXPECT_EQ(At(38, 19, 21), "Calc at posy : 123456");
    EXPECT_EQ(At(2, 3, 20), "Max Iteration: 65535");
    EXPECT_EQ(At(2, 12, 15), "Spezialflag : 5");
    EXPECT_EQ(At(2, 20, 20), "Zoomfactor   : 1 : 2");
}

// Fills the record with NaN, infinities and numbers of 4001 digits, far longer than a row of 80
// cells, and checks that drawing stops at the frame. The type number is unknown too, so lookups by
// type must cope without an entry.
TEST_F(ValuesWindow, RecordFromABadFileShowsWithoutSpillingOutOfItsRows) {
    const Real80 nan = std::numeric_limits<Real80>::quiet_NaN();
    const Real80 inf = std::numeric_limits<Real80>::infinity();
    for (std::uint16_t type : {std::uint16_t{0}, std::uint16_t{999}}) {
        FractalParams p = ParamsOfType(5);
        p.fractalType = type;
        p.bailout = nan;
        p.xmin = -inf;
        p.xmax = 1e4000L;
        p.ymin = nan;
        p.ymax = -1e4000L;
        p.specialValues = {nan, inf, 1e4000L, -1e4000L};
        // The sphere style brings the angles into row 20, so the huge Xwinkel and the NaN Ywinkel
        // are drawn as well.
        p.renderStyle = kRenderSphere;
        p.Xwinkel = 1e4000L;
        p.Ywinkel = nan;
        Show(p);
        const Screen screen = Lines();
        EXPECT_EQ(At(2, 2, 16), "Fractal Typ  : ?");
        EXPECT_NE(screen[ValuesRow(3) - 1].find("nan"), std::string::npos);
        EXPECT_EQ(At(2, 6, 11), "xmin : -inf");
        EXPECT_EQ(At(38, 6, 7), "xmax : ");
        // Only the first digit after the 7-character label is checked. The cast is needed because
        // std::isdigit is undefined for negative char values.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(At(38, 6, 8).back())));
        // Every row still ends in the window's frame, and nothing covers
        // the bar or the banner.
        for (int row = 2; row <= 25; ++row)
            EXPECT_EQ(static_cast<std::uint8_t>(screen[row - 1][79]), row == 2 ? 187 : row == 25 ? 188 : 186) << row;
        EXPECT_EQ(screen[0].substr(0, 11), " Differents");
        EXPECT_NE(screen[24].find("Vessantor 2.00"), std::string::npos);
        EXPECT_EQ(At(1, 9, 78), std::string(78, ' '));  // no labels for an unknown type
    }
}

TEST_F(ValuesWindow, OriginalValuesOfAnUnknownTypeShowOnlyItsName) {
    TextWindow& window = session->windows.originalValues;
    window.Open();
    WriteOriginalValues(window, 999);
    EXPECT_EQ(ScreenText(machine, 7, 7, 15), "Fractal Typ : ?");
    EXPECT_EQ(ScreenText(machine, 7, 8, 60), std::string(60, ' '));
    window.Close();
}

TEST(SystemInfoScreen, EveryRowAtColumnThree) {
    Machine machine;
    ShellState state;
    state.yesText = "YES";
    state.noText = "NO";
    // The window starts at column 5 and row 5, so its own column 3 and row 2 are the screen's
    // column 8 and row 7 read below.
    TextWindow window(machine, {.left = 5, .top = 5, .right = 75, .bottom = 18, .frameColor = 1, .backColor = 4,
                                .title = "Informations", .hasShadow = true, .frameStyle = 3});
    window.Open();
    SystemInfo info;
    info.cpuType = 9;
    info.coprocessor = true;
    info.vesa = false;
    info.mouse = false;
    info.videoMemoryKB = 2048;
    info.freeHeapBytes = 2147483647;
    info.storeBytes = 0;
    info.freeDiskBytes = -1;
    info.directory = "C:\\" + std::string(100, 'D');
    WriteSystemInfo(window, info, state);
    const char* rows[] = {
        "CPU Type             : Pentium",   "FPU Support          : YES",
        "VESA Support         : NO",        "Mouse Support        : NO",
        "Video Memory         : 2048 KB.",  "Available Memory     : 2147483647",
        "Using XMS Memory     : 0",         "Available Disksize   : -1",
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(test::ScreenText(machine, 8, 7 + i, static_cast<int>(std::string(rows[i]).size())), rows[i]);
    // A directory too long for the window is cut at its frame.
    EXPECT_EQ(test::ScreenText(machine, 8, 15, 26), "Actual Directory     : C:\\");
    // The path has 103 characters, but only 44 cells lie between column 31, where it starts, and
    // the frame at column 75. The frame must be untouched, and the row below must not hold a
    // wrapped rest.
    EXPECT_EQ(machine.video.text.Char(75, 15), 179);
    EXPECT_EQ(machine.video.text.Char(6, 16), ' ');
    EXPECT_NE(test::ScreenLines(machine)[16].find(" Vessantor 2.00 "), std::string::npos);
    EXPECT_EQ(test::Fore(machine, 40, 17), 14);
}

class SystemInfoOnBareMachine : public ShellFixture {
protected:
    // Static because the constructor calls it before the base class exists.
    static HardwareProfile Bare() {
        HardwareProfile profile;
        profile.vesaPresent = false;
        profile.mousePresent = false;
        profile.xmsPresent = false;
        return profile;
    }
    SystemInfoOnBareMachine() : ShellFixture(Bare()) {}
    void SetUp() override { Start(); }
};

TEST_F(SystemInfoOnBareMachine, MissingHardwareShowsAsNo) {
    const SystemInfo info = GatherSystemInfo(*session);
    EXPECT_EQ(info.cpuType, 9);
    EXPECT_TRUE(info.coprocessor);
    EXPECT_FALSE(info.vesa);
    EXPECT_FALSE(info.mouse);
    // Without XMS the figure is exactly 0, whereas heap and disk space vary by host and are only
    // required not to be negative.
    EXPECT_EQ(info.storeBytes, 0);
    EXPECT_GE(info.freeDiskBytes, 0);
    EXPECT_GE(info.freeHeapBytes, 0);
    EXPECT_EQ(info.directory.substr(0, 3), "C:\\");
}

TEST(SystemInfoValues, ByteCountsStayNonNegative) {
    EXPECT_EQ(ClampToInt32(0), 0);
    EXPECT_EQ(ClampToInt32(2147483647u), 2147483647);
    // 2147483648 is the first value that no longer fits a signed 32-bit number. 2^45 has 32 zero
    // low bits, so cutting it to 32 bits would give 0 instead of the maximum.
    EXPECT_EQ(ClampToInt32(2147483648u), 2147483647);
    EXPECT_EQ(ClampToInt32(std::uint64_t{1} << 45), 2147483647);
    EXPECT_GE(FreeHeapBytes(), 0);
}

TEST(CpuName, TheTenClasses) {
    const char* names[] = {"8088", "8086", "NEC V20", "NEC V30", "80188", "80186", "80286", "80386", "80486", "Pentium"};
    for (std::uint8_t code = 0; code < 10; ++code) EXPECT_EQ(CpuName(code), names[code]);
    EXPECT_EQ(CpuName(10), "?");
    EXPECT_EQ(CpuName(CpuType()), "Pentium");
}

class ScreenDump : public ShellFixture {
protected:
    void SetUp() override { Start(); }
    static std::vector<std::uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ScreenDump, TwentyFiveRowsOfEightyCharactersEachEndedByACarriageReturn) {
    machine.video.text.Char(80, 25) = 0;  // a NUL cell is written as it is
    ASSERT_TRUE(DumpTextScreen(machine));
    const std::vector<std::uint8_t> bytes = Read("screen.txt");
    // 25 rows of 80 characters plus one end byte make 25 * 81 = 2025, so row r starts at (r - 1) *
    // 81.
    ASSERT_EQ(bytes.size(), 2025u);
    for (int row = 1; row <= 25; ++row) {
        const std::size_t start = static_cast<std::size_t>(row - 1) * 81;
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(bytes[start + static_cast<std::size_t>(column) - 1], machine.video.text.Char(column, row)) << column << "," << row;
        EXPECT_EQ(bytes[start + 80], 13);
    }
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 0);
    EXPECT_EQ(bytes[0], ' ');
    EXPECT_EQ(bytes[1], 'D');
    EXPECT_EQ(bytes[81], 201);  // code page 437, not UTF-8
}

TEST_F(ScreenDump, OverwritesAnExistingDumpWhateverItsCase) {
    { std::ofstream("SCREEN.TXT") << "old contents"; }
    ASSERT_TRUE(DumpTextScreen(machine));
    EXPECT_EQ(Read("SCREEN.TXT").size(), 2025u);
    // On a file system that ignores case both names exist but are one file, which equivalent()
    // recognises. Two separate files would mean that the old dump was left beside the new one.
    EXPECT_FALSE(fs::exists(scratch.path() / "screen.txt") && fs::exists(scratch.path() / "SCREEN.TXT") &&
                 !fs::equivalent(scratch.path() / "screen.txt", scratch.path() / "SCREEN.TXT"));
}

TEST_F(ScreenDump, UnwritableDirectoryReportsNothingAndKeepsRunning) {
    fs::create_directory("locked");
    fs::current_path("locked");
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    const bool written = DumpTextScreen(machine);
    // The rights and the former directory are restored before the check, so that a failure here
    // does not disturb later tests.
    fs::permissions(".", fs::perms::owner_all);
    fs::current_path("..");
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);  // root writes anywhere
    }
}

}  // namespace
}  // namespace vessantor
