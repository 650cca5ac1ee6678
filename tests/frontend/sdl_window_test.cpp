#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/frontend.hpp"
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
    while (!quit && std::chrono::steady_clock::now() < deadline) {
        if (KeyAvailable(machine)) {
            const std::uint8_t c = ReadKey(machine);
            if (c == 0) ReadKey(machine);
            if (c == key::kEsc) break;
            if (c == 'f' || c == 'F') {
                Frame(text, 1, 2, 21, 6, 0x7F, true);
                PutCells(text, 2, 3, " Draw Fractal      ", 0x4F);
            }
        }
        const bool down = (MouseButtons(machine) & mouse_button::kLeft) != 0;
        if (down && !wasDown) {
            const std::string where = "click " + std::to_string(MouseX(machine) / 8 + 1) + " " +
                                      std::to_string(MouseY(machine) / 8 + 1);
            PutCells(text, 1, 25, where + "   ", 0x07);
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

TEST(SdlWindow, UnderXvfbShowsTheBarAPulledDownMenuAndTakesClicks) {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "timeout"}) {
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const fs::path dir = fs::temp_directory_path() / ("vessantor_xvfb_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    // X's own libraries keep allocations to the end of the process; the
    // leak check of a sanitizer build would count them as ours.
    const std::string command = std::string("env ") + kDemoVariable + "=" + (dir / "screen.txt").string() +
                                " ASAN_OPTIONS=detect_leaks=0 timeout 90 sh " VESSANTOR_SOURCE_DIR
                                "/tests/frontend/xvfb_window_check.sh " +
                                self.string() + " " + dir.string() + " --gtest_filter=SdlWindowDemo.MenuScreen";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << ReadFile(dir / "log.txt") << ReadFile(dir / "program.txt");

    // Twice the text screen's size on this desktop: a cell is 16 x 32.
    const fs::path before = dir / "before.png";
    const fs::path after = dir / "after.png";
    EXPECT_EQ(PixelAt(before, 5 * 16 + 4, 8), "170 170 170");    // the bar, light grey
    EXPECT_EQ(PixelAt(before, 0 * 16 + 4, 10 * 2), "170 0 0");    // hot letter F, red
    EXPECT_EQ(PixelAt(before, 4 * 16 + 6, 32 + 4), "0 0 170");    // the blue window under row 1
    EXPECT_EQ(PixelAt(before, 4 * 16 + 6, 32 + 11), "255 255 255");  // its double top line
    EXPECT_EQ(PixelAt(after, 4 * 16 + 6, 32 + 4), "170 170 170");    // the menu's frame cell
    EXPECT_EQ(PixelAt(after, 4 * 16 + 6, 32 + 11), "255 255 255");   // its double top line
    EXPECT_EQ(PixelAt(after, 4 * 16 + 6, 2 * 32 + 4), "170 0 0");    // the highlighted item, red

    const std::string screen = ReadFile(dir / "screen.txt");
    EXPECT_NE(screen.find("click 12 1"), std::string::npos) << screen;
    EXPECT_NE(ReadFile(dir / "log.txt").find("exit 0"), std::string::npos) << ReadFile(dir / "program.txt");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vessantor
