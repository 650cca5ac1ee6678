// A graphics mode on a real terminal: a picture set straight on the emulated
// machine, shown by the terminal frontend in a tmux pane, read back with its
// colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "frontend/terminal_frontend.hpp"
#include "frontend/tmux_pane.hpp"
#include "platform/bios_video.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {
namespace {

using test::CellsOf;
using test::PaneCell;
using test::PaneLines;
using test::TmuxPane;

constexpr const char* kDemoVariable = "VESSANTOR_TERMINAL_PICTURE_DEMO";
constexpr std::uint8_t kLeftColour = 4;   // red in the default palette
constexpr std::uint8_t kRightColour = 1;  // blue

// Run by the test below inside the pane: the 320 x 200 mode with its left
// half red and its right half blue, until a key comes; then the text screen
// again until the next key.
TEST(TerminalPictureDemo, Halves) {
    const char* kind = std::getenv(kDemoVariable);
    if (kind == nullptr) GTEST_SKIP() << "runs only inside the tmux picture test";
    Machine machine;
    FrontendOptions options;
    // The variable may name the kind of picture, to look at it by hand.
    options.terminalPictures = ParsePictureKind(kind).value_or(PictureKind::Auto);
    std::string error;
    auto frontend = TerminalFrontend::Open(machine, options, TerminalStreams{}, error);
    ASSERT_TRUE(frontend) << error;
    machine.input.host = frontend.get();
    BiosSetMode(machine, 0x13);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            machine.video.memory[static_cast<std::size_t>(y) * 320 + x] = x < 160 ? kLeftColour : kRightColour;
        }
    }
    ReadKey(machine);
    BiosSetMode(machine, 0x03);
    machine.video.text.Char(1, 1) = 'T';
    ReadKey(machine);
    frontend->Close();
    machine.input.host = nullptr;
}

TEST(TerminalPictureInTmux, APictureShowsAsBlocksInItsColoursWhereItIs) {
    if (!test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    TmuxPane pane("picture", 80, 25, "tmux-256color", std::filesystem::temp_directory_path().string());
    pane.Run(std::string(kDemoVariable) + "=1 ASAN_OPTIONS=detect_leaks=0 '" + self +
             "' --gtest_filter=TerminalPictureDemo.Halves; echo \"exit=$?\"");
    // Row 13 of 25 is the middle of the picture: red on the left, blue on
    // the right, in blocks or blanks all along.
    std::map<std::string, int> colours;
    ASSERT_TRUE(pane.WaitFor(
        [&colours](const PaneLines& lines) {
            if (lines.size() < 25) return false;
            const std::vector<PaneCell> cells = CellsOf(lines[12]);
            if (cells.size() < 80) return false;
            const std::string left = cells[10].colour;
            const std::string right = cells[70].colour;
            colours.clear();
            for (const PaneCell& cell : cells) ++colours[cell.colour];
            return left != right && left != "default" && right != "default" && colours[left] >= 30 &&
                   colours[right] >= 30 && cells[10].character == cells[70].character;
        },
        true))
        << pane.LastText();
    pane.Keys("x");
    ASSERT_TRUE(pane.WaitFor([](const PaneLines& lines) { return !lines.empty() && lines[0].rfind("T ", 0) == 0; }))
        << pane.LastText();
    pane.Keys("x");
    ASSERT_TRUE(pane.WaitForText("exit=0")) << pane.LastText();
}

}  // namespace
}  // namespace vessantor
