#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/create_frontend.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDemoVariable = "VESSANTOR_SDL_DEMO_DUMP";

void PutCells(TextScreen& text, int column, int row, const std::string& s, std::uint8_t attribute) {
    for (std::size_t i = 0; i < s.size() && column + static_cast<int>(i) <= kTextColumns; ++i) {
        text.Char(column + static_cast<int>(i), row) = static_cast<std::uint8_t>(s[i]);
        text.Attr(column + static_cast<int>(i), row) = attribute;
    }
}

// A framed box in one attribute: style 0 double lines, style 3 double top
// and bottom with single sides.
void Frame(TextScreen& text, int left, int top, int right, int bottom, std::uint8_t attribute, bool menuStyle) {
    const std::uint8_t h = 205, v = menuStyle ? 179 : 186;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            std::uint8_t c = ' ';
            if (row == top || row == bottom) c = h;
            if (column == left || column == right) c = v;
            text.Char(column, row) = c;
            text.Attr(column, row) = attribute;
        }
    }
    text.Char(left, top) = menuStyle ? 213 : 201;
    text.Char(right, top) = menuStyle ? 184 : 187;
    text.Char(left, bottom) = menuStyle ? 212 : 200;
    text.Char(right, bottom) = menuStyle ? 190 : 188;
}

// Run by the Xvfb test below in a process of its own: a main screen with a
// menu bar through the SDL window; F pulls a menu down, a left click writes
// its cell into the last row, Esc (or closing the window) ends.
TEST(SdlWindowDemo, MenuScreen) {
    const char* dump = std::getenv(kDemoVariable);
    if (dump == nullptr) GTEST_SKIP() << "runs only inside the Xvfb window test";
    Machine machine;
    InitInputServices(machine);
    TextScreen& text = machine.video.text;
    PutCells(text, 1, 1, std::string(80, ' '), 0x7F);
    PutCells(text, 1, 1, "Fractales  Work", 0x7F);
    text.Char(1, 1) = 'F';
    text.Attr(1, 1) = 0x74;
    Frame(text, 1, 2, 80, 24, 0x1F, false);
    text.cursorHidden = true;

    FrontendOptions options;
    options.screenDump = dump;
    std::string error;
    std::unique_ptr<Frontend> frontend = CreateFrontend(machine, options, error);
    ASSERT_TRUE(frontend) << error;
    machine.input.host = frontend.get();
    bool quit = false;
    frontend->onQuit = [&quit] { quit = true; };
    ShowPointer(machine);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool wasDown = false;
    bool escape = false;
    while (!escape && !quit && std::chrono::steady_clock::now() < deadline) {
        if (KeyAvailable(machine)) {
            const std::uint8_t c = ReadKey(machine);
            if (c == 0) ReadKey(machine);
            // On a loaded machine the click and the closing Esc can arrive in
            // one batch of events: the mouse is still read once after Esc.
            escape = c == key::kEsc;
            if (c == 'f' || c == 'F') {
                Frame(text, 1, 2, 21, 6, 0x7F, true);
                PutCells(text, 2, 3, " Draw Fractal      ", 0x4F);
            }
        }
        const bool down = (MouseButtons(machine) & mouse_button::kLeft) != 0;
        if (down && !wasDown) {
            const std::string where = "click " + std::to_string(MouseX(machine) / 8 + 1) + " " +
                                      std::to_string(MouseY(machine) / 8 + 1);
            PutCells(text, 1, 25, where + "   ", 0x2F);  // white on green
        }
        wasDown = down;
    }
    frontend->Close();
    machine.input.host = nullptr;
}

bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "R G B" of a pixel of a screenshot, read by Pillow.
std::string PixelAt(const fs::path& png, int x, int y) {
    const fs::path out = png.string() + ".pixel";
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + png.string() +
                                "').convert('RGB'); print(*im.getpixel((" + std::to_string(x) + ", " +
                                std::to_string(y) + ")))\" > " + out.string();
    if (std::system(command.c_str()) != 0) return "unreadable";
    std::string value = ReadFile(out);
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

bool HaveXvfbTools() {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "timeout"}) {
        if (!HaveTool(tool)) return false;
    }
    return true;
}

// A pixel that a screenshot must show: the check waits for it, the test
// then says which ones are missing.
struct PixelCheck {
    std::string shot;  // "before", "after" (F pressed) or "clicked"
    int x = 0;
    int y = 0;
    std::string rgb;
    std::string what;
};

// "X Y R G B" of the checks of one screenshot, separated by commas.
std::string PixelsOfShot(const std::vector<PixelCheck>& checks, const std::string& shot) {
    std::string pixels;
    for (const PixelCheck& check : checks) {
        if (check.shot != shot) continue;
        if (!pixels.empty()) pixels += ",";
        pixels += std::to_string(check.x) + " " + std::to_string(check.y) + " " + check.rgb;
    }
    return "'" + pixels + "'";
}

// Runs the window check on a program; the screenshots land in `dir`.
int RunWindowCheck(const fs::path& dir, const std::string& program, int clickX, int clickY,
                   const std::vector<PixelCheck>& checks, const std::string& args) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // X's own libraries keep allocations to the end of the process; the
    // leak check of a sanitizer build would count them as ours.
    const std::string command = std::string("env ") + kDemoVariable + "=" + (dir / "screen.txt").string() +
                                " ASAN_OPTIONS=detect_leaks=0 timeout 240 sh " VESSANTOR_SOURCE_DIR
                                "/tests/frontend/xvfb_window_check.sh " +
                                program + " " + dir.string() + " " + std::to_string(clickX) + " " +
                                std::to_string(clickY) + " " + PixelsOfShot(checks, "before") + " " +
                                PixelsOfShot(checks, "after") + " " + PixelsOfShot(checks, "clicked") + " " + args;
    return std::system(command.c_str());
}

void ExpectPixels(const fs::path& dir, const std::vector<PixelCheck>& checks) {
    for (const PixelCheck& check : checks) {
        EXPECT_EQ(PixelAt(dir / (check.shot + ".png"), check.x, check.y), check.rgb)
            << check.what << " in " << check.shot << ".png";
    }
}

// Twice the text screen's size on the virtual desktop: a cell is 16 x 32
// window pixels. Where in cell (column, row) to look.
int CellX(int column) { return (column - 1) * 16 + 6; }
int CellY(int row, int line) { return (row - 1) * 32 + line * 2; }

TEST(SdlWindow, UnderXvfbShowsTheBarAPulledDownMenuAndTakesClicks) {
    if (!HaveXvfbTools()) GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick is not installed";
    const fs::path dir = fs::temp_directory_path() / ("vessantor_xvfb_" + std::to_string(::getpid()));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::vector<PixelCheck> checks = {
        {"before", CellX(6), CellY(1, 2), "170 170 170", "the bar, light grey"},
        {"before", CellX(1) - 2, CellY(1, 10), "170 0 0", "hot letter F, red"},
        {"before", CellX(5), CellY(2, 2), "0 0 170", "the blue window under the bar"},
        {"before", CellX(5), CellY(2, 5), "255 255 255", "its double top line"},
        {"after", CellX(5), CellY(2, 2), "170 170 170", "the menu's frame cell"},
        {"after", CellX(5), CellY(2, 5), "255 255 255", "its double top line"},
        {"after", CellX(5), CellY(3, 2), "170 0 0", "the highlighted item, red"},
        {"clicked", CellX(1), CellY(25, 0), "0 170 0", "the click's line, green"},
    };
    const int status =
        RunWindowCheck(dir, self.string(), 11 * 16 + 8, 16, checks, "--gtest_filter=SdlWindowDemo.MenuScreen");
    ASSERT_EQ(status, 0) << ReadFile(dir / "log.txt") << ReadFile(dir / "program.txt");
    ExpectPixels(dir, checks);

    const std::string screen = ReadFile(dir / "screen.txt");
    EXPECT_NE(screen.find("click 12 1"), std::string::npos) << screen;
    EXPECT_NE(ReadFile(dir / "log.txt").find("exit 0"), std::string::npos) << ReadFile(dir / "program.txt");
    fs::remove_all(dir);
}

// The program itself: F pulls down "Fractales" (menu 2, columns 12 to 32), a
// click on "Work" (column 45) pulls down menu 5 instead, Esc twice ends it.
TEST(SdlWindow, UnderXvfbTheProgramsMenusFollowKeysAndClicks) {
    if (!HaveXvfbTools()) GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick is not installed";
    const fs::path program = fs::path(VESSANTOR_BUILD_DIR) / "vessantor";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    const fs::path dir = fs::temp_directory_path() / ("vessantor_xvfb_program_" + std::to_string(::getpid()));
    const std::vector<PixelCheck> checks = {
        {"before", CellX(78), CellY(1, 2), "170 170 170", "the bar"},
        {"before", CellX(14), CellY(2, 2), "0 0 170", "the values window's frame line"},
        {"after", CellX(14), CellY(2, 2), "170 170 170", "Fractales pulled down over it"},
        {"after", CellX(14), CellY(2, 5), "255 255 255", "its double top line"},
        {"after", CellX(19), CellY(3, 2), "170 0 0", "its first item highlighted"},
        {"clicked", CellX(14), CellY(2, 2), "0 0 170", "Fractales closed again"},
        {"clicked", CellX(47), CellY(2, 2), "170 170 170", "Work pulled down"},
    };
    const int status = RunWindowCheck(dir, program.string(), 44 * 16 + 8, 16, checks, "");
    ASSERT_EQ(status, 0) << ReadFile(dir / "log.txt") << ReadFile(dir / "program.txt");
    ExpectPixels(dir, checks);
    const std::string log = ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("exit 0"), std::string::npos) << log << ReadFile(dir / "program.txt");
    EXPECT_NE(ReadFile(dir / "program.txt").find("Vessantor 2.00"), std::string::npos);
    fs::remove_all(dir);
}

// A user's first pictures in the real window: a slow drawing on every core
// shows its rows as they come and Esc stops it; a quick one through the
// dialog, saved with S, is in the window pixel for pixel as in the saved PCX
// (four times its size); the zoom box follows the mouse; back at the menu a
// click reaches the right of the bar again. The steps and their waits are
// in xvfb_drawing_check.sh.
TEST(SdlWindow, UnderXvfbAPictureDrawnFromTheMenuIsTheOneSSaves) {
    if (!HaveXvfbTools()) GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick is not installed";
    const fs::path program = fs::path(VESSANTOR_BUILD_DIR) / "vessantor";
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    const fs::path dir = fs::temp_directory_path() / ("vessantor_xvfb_drawing_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = VESSANTOR_SOURCE_DIR "/tests/frontend/";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 400 sh " + script + "xvfb_drawing_check.sh " +
                                program.string() + " " + dir.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "log.txt") << ReadFile(dir / "program.txt");
    const std::string log = ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("exit 0"), std::string::npos) << log << ReadFile(dir / "program.txt");

    const std::string compare = "/usr/bin/python3 " + script + "window_pixels.py matches " +
                                (dir / "picture.png").string() + " " + (dir / "QUMVA001.PCX").string() + " 4 > " +
                                (dir / "compare.txt").string();
    EXPECT_EQ(std::system(compare.c_str()), 0) << ReadFile(dir / "compare.txt");
    if (!HasFailure()) fs::remove_all(dir);  // the screenshots stay to look at
}

// Runs a command in `dir`; its status as std::system gives it.
int RunIn(const fs::path& dir, const std::string& command) {
    return std::system(("cd '" + dir.string() + "' && " + command).c_str());
}

// A 1280 x 1024 picture in the 1280 x 800 window of a 1600 x 1000 desktop,
// without a window manager and with openbox: full screen on and off leaves
// the window showing what it showed before, on the text screen and on the
// picture, and a zoom box made smaller on the shrunk picture leaves no dots
// of its earlier sizes. What the window must show are the dumps that the
// same keys leave headless, scaled as the window lays them out; the steps
// and their waits are in xvfb_layout_check.sh.
class SdlWindowLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(SdlWindowLayout, UnderXvfbTheWindowIsTheDumpScaledAfterFullScreenAndAShrunkZoomBox) {
    if (!HaveXvfbTools()) GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick is not installed";
    const std::string manager = GetParam();
    if (manager != "none" && !HaveTool(manager.c_str())) GTEST_SKIP() << manager << " is not installed";
    const fs::path build(VESSANTOR_BUILD_DIR);
    const std::string program = (build / "vessantor").string();
    if (!fs::exists(program)) GTEST_SKIP() << program << " is not built";
    const fs::path dir =
        fs::temp_directory_path() / ("vessantor_xvfb_layout_" + manager + "_" + std::to_string(::getpid()));
    const fs::path reference = dir / "headless";
    fs::remove_all(dir);
    fs::create_directories(reference);
    ASSERT_EQ(RunIn(dir, (build / "vsr").string() + " new PIC.VSR MANDELBROT screen=5 maxIteration=50"), 0);
    ASSERT_EQ(RunIn(dir, program + " PIC >/dev/null"), 0);
    for (const char* file : {"PIC.VSR", "PIC.PCX"}) fs::copy_file(dir / file, reference / file);

    // Headless, every script ends while the program waits for the user,
    // which writes the dumps then.
    std::string zoomKeys = "w l Enter s z";
    for (int i = 0; i < 70; ++i) zoomKeys += " PgUp";
    const struct {
        const char* dump;
        std::string keys;
        const char* option;
    } dumps[] = {
        {"dump_menu.png", "f", "--screen-png"},
        {"dump_work.png", "f Esc w", "--screen-png"},
        {"dump_picture.png", "w l Enter", "--frame-dump"},
        {"dump_zoom.png", zoomKeys, "--frame-dump"},
    };
    for (const auto& d : dumps) {
        std::ofstream(reference / "keys.txt") << d.keys << "\n";
        RunIn(reference, program + " --keys keys.txt " + d.option + " " + (dir / d.dump).string() +
                             " >/dev/null 2>&1");
        ASSERT_TRUE(fs::exists(dir / d.dump)) << d.dump << " from the keys " << d.keys;
    }

    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 600 sh " VESSANTOR_SOURCE_DIR
                                "/tests/frontend/xvfb_layout_check.sh " +
                                program + " " + dir.string() + " " + manager;
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "log.txt") << ReadFile(dir / "program.txt");
    EXPECT_NE(ReadFile(dir / "log.txt").find("done"), std::string::npos) << ReadFile(dir / "log.txt");
    if (!HasFailure()) fs::remove_all(dir);  // the screenshots stay to look at
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SdlWindowLayout, ::testing::Values("none", "openbox"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace vessantor
