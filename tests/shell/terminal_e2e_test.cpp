// The real program in a terminal: run in a tmux pane of 80 x 25 with no
// display, driven by keys and mouse reports sent to the pane, the pane read
// back and compared with the program's own screen dump of the same state
// (a headless run with the same input). Every step waits for what it
// checks, with a deadline.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "frontend/tmux_pane.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using test::CellsOf;
using test::PaneCell;
using test::PaneLines;
using test::ScratchDirectory;
using test::TmuxPane;
namespace fs = std::filesystem;

const std::string kProgram = VESSANTOR_BUILD_DIR "/vessantor";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `stty -a` less the size, which a resize of the pane changes.
std::string SettingsOf(const fs::path& path) {
    std::string text = ReadText(path);
    const std::size_t rows = text.find("rows ");
    const std::size_t line = text.find(" line =");
    if (rows != std::string::npos && line != std::string::npos && rows < line) text.erase(rows, line - rows);
    return text;
}

class TerminalProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    }

    // The text screen a headless run shows once the key script is spent
    // (and the graphics screen as a PNG, when `frame` is given).
    PaneLines DumpAfter(const std::string& script, const std::string& frame = "") {
        const fs::path keys = dir.path() / "dump-keys.txt";
        const fs::path dump = dir.path() / "dump.txt";
        { std::ofstream(keys) << script << "\n"; }
        const std::string command = "cd '" + dir.path().string() + "' && timeout 60 '" + kProgram +
                                    "' --headless --keys dump-keys.txt --screen-dump dump.txt" +
                                    (frame.empty() ? "" : " --frame-dump " + frame) + " >/dev/null 2>&1";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 3) << "the script runs out with the screen as it is";
        std::istringstream lines(ReadText(dump));
        PaneLines screen;
        for (std::string line; std::getline(lines, line);) screen.push_back(line);
        EXPECT_EQ(screen.size(), 25u);
        return screen;
    }

    // The command line that runs the program in the pane with no display,
    // keeping the terminal's settings before and after.
    std::string ProgramLine(const std::string& options) {
        return "stty -a > stty-before.txt; env -u DISPLAY -u WAYLAND_DISPLAY '" + kProgram + "' " + options +
               "; echo \"exit=$?\"; stty -a > stty-after.txt";
    }

    void ExpectTerminalGivenBack(TmuxPane& pane) {
        ASSERT_TRUE(pane.WaitForText("exit=0")) << pane.LastText();
        ASSERT_TRUE(pane.WaitFor([](const PaneLines& lines) {
            // The farewell on the shell's screen, then a prompt.
            std::size_t at = 0;
            while (at < lines.size() && lines[at].find("Thank You for using !") == std::string::npos) ++at;
            for (++at; at < lines.size(); ++at)
                if (test::RightTrimmed(lines[at]) == "$") return true;
            return false;
        })) << pane.LastText();
        // stty-after.txt is written after the prompt line: wait for it to be complete.
        ASSERT_TRUE(pane.WaitFor([&](const PaneLines&) { return ReadText(dir.path() / "stty-after.txt").size() > 100; }));
        EXPECT_EQ(SettingsOf(dir.path() / "stty-before.txt"), SettingsOf(dir.path() / "stty-after.txt"));
    }

    ScratchDirectory dir{"terminal"};
};

// X10 and SGR mouse reports of a press and a release of the left button at
// a text cell (1-based), as a terminal sends them in the encoding the
// terminal description names.
std::string MouseClick(const std::string& term, int column, int row) {
    if (term.rfind("xterm", 0) == 0) {
        const std::string at = std::to_string(column) + ";" + std::to_string(row);
        return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
    }
    const std::string where{static_cast<char>(32 + column), static_cast<char>(32 + row)};
    return "\x1b[M " + where + "\x1b[M#" + where;
}

// A notch of the wheel away from the user at a text cell, in the encoding
// the terminal description names.
std::string WheelUp(const std::string& term, int column, int row) {
    if (term.rfind("xterm", 0) == 0) return "\x1b[<64;" + std::to_string(column) + ";" + std::to_string(row) + "M";
    return std::string("\x1b[M`") + static_cast<char>(32 + column) + static_cast<char>(32 + row);
}

struct TermCase {
    std::string term;
    std::string options;  // empty: chosen because there is no display
};

TEST_F(TerminalProgram, MenusKeysAndClicksShowWhatTheScreenDumpShows) {
    const PaneLines mainScreen = DumpAfter("");
    const PaneLines fractales = DumpAfter("f");
    const PaneLines work = DumpAfter("cell 45 1 click");
    for (const TermCase& c : {TermCase{"tmux-256color", ""}, TermCase{"xterm-256color", "--terminal"},
                              TermCase{"screen", "--terminal"}}) {
        SCOPED_TRACE(c.term);
        TmuxPane pane("menus", 80, 25, c.term, dir.path().string());
        pane.Run(ProgramLine(c.options));
        ASSERT_TRUE(pane.WaitForScreen(mainScreen)) << pane.LastText();
        // The bar is light grey with its hot letters in red.
        const PaneLines coloured = pane.Lines(true);
        EXPECT_NE(coloured[0].find("47m"), std::string::npos) << coloured[0];
        EXPECT_NE(coloured[0].find("31m"), std::string::npos) << coloured[0];

        pane.Keys("f");
        ASSERT_TRUE(pane.WaitForScreen(fractales)) << pane.LastText();
        pane.Keys("Escape");
        ASSERT_TRUE(pane.WaitForScreen(mainScreen)) << pane.LastText();
        pane.Literal(MouseClick(c.term, 45, 1));
        ASSERT_TRUE(pane.WaitForScreen(work)) << pane.LastText();
        pane.Keys("Escape");
        ASSERT_TRUE(pane.WaitForScreen(mainScreen)) << pane.LastText();
        pane.Keys("Escape");
        ExpectTerminalGivenBack(pane);
    }
}

// The picture of a PNG as red, green, blue bytes, read by Pillow.
std::string RgbOf(const fs::path& png) {
    const fs::path raw = png.string() + ".rgb";
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; open('" + raw.string() +
                                "', 'wb').write(Image.open('" + png.string() + "').convert('RGB').tobytes())\"";
    if (std::system(command.c_str()) != 0) return {};
    return ReadText(raw);
}

// The colour of a cell of the 320 x 200 picture shown on 80 x 25 cells (4 x 8
// pixels each), as tmux writes true colour ("2;R;G;B"); empty where the
// cell's pixels are not all alike.
std::string UniformColour(const std::string& rgb, int column, int row) {
    std::string colour;
    for (int y = row * 8; y < row * 8 + 8; ++y) {
        for (int x = column * 4; x < column * 4 + 4; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 3;
            const std::string here = "2;" + std::to_string(static_cast<unsigned char>(rgb[at])) + ";" +
                                     std::to_string(static_cast<unsigned char>(rgb[at + 1])) + ";" +
                                     std::to_string(static_cast<unsigned char>(rgb[at + 2]));
            if (!colour.empty() && here != colour) return {};
            colour = here;
        }
    }
    return colour;
}

// The first 25 lines, trailing blanks aside, with the calculation time blanked.
PaneLines WithoutTime(const PaneLines& lines) {
    PaneLines out;
    for (std::size_t i = 0; i < lines.size() && i < 25; ++i) {
        std::string line = test::RightTrimmed(lines[i]);
        const std::size_t at = line.find("Calculation Time : ");
        if (at != std::string::npos) line.erase(at);
        out.push_back(line);
    }
    return out;
}

// Draw Fractal with the dialog as it stands but the Normal style.
const char* kDialogFields = "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter ";

TEST_F(TerminalProgram, DrawFractalShowsThePictureWhereItIsAndTheZoomBox) {
    const std::string draw = std::string("f d ") + kDialogFields + "Del \"N\" Enter n n Enter";
    const fs::path frame = dir.path() / "frame.png";
    DumpAfter(draw, frame.string());
    const std::string picture = RgbOf(frame);
    ASSERT_EQ(picture.size(), 320u * 200u * 3u) << "the program's own picture of the drawing";
    // The menu screen with the box's corners; the headless run pulls a menu
    // down and up again to reach the bar, where its script runs out.
    const PaneLines zoomed = DumpAfter(draw + " wait 1000000 z Esc f Esc");

    TmuxPane pane("picture", 80, 25, "tmux-256color", dir.path().string());
    pane.Run(ProgramLine("--terminal").insert(0, "export COLORTERM=truecolor; "));
    ASSERT_TRUE(pane.WaitForText("Fractales")) << pane.LastText();
    // As a user types: the PC's buffer takes 15 keys at a time.
    pane.Keys("f d");
    ASSERT_TRUE(pane.WaitForText("[ Input Values ]")) << pane.LastText();
    pane.Keys(kDialogFields);
    ASSERT_TRUE(pane.WaitForText("Draw (N)ormal, (S)phere or (F)ast Style ?")) << pane.LastText();
    pane.Keys("DC N Enter n n");
    ASSERT_TRUE(pane.WaitForText("Draw Fractal now ? (Y/N)")) << pane.LastText();
    pane.Keys("Enter");

    // Every cell where the picture is of one colour shows that colour.
    std::size_t uniform = 0;
    std::size_t matching = 0;
    std::set<std::string> colours;
    ASSERT_TRUE(pane.WaitFor(
        [&](const PaneLines& lines) {
            uniform = matching = 0;
            colours.clear();
            for (int row = 0; row < 25 && row < static_cast<int>(lines.size()); ++row) {
                const std::vector<PaneCell> cells = CellsOf(lines[static_cast<std::size_t>(row)]);
                for (int column = 0; column < 80 && column < static_cast<int>(cells.size()); ++column) {
                    const std::string expected = UniformColour(picture, column, row);
                    if (expected.empty()) continue;
                    ++uniform;
                    if (cells[static_cast<std::size_t>(column)].colour == expected) ++matching;
                    colours.insert(expected);
                }
            }
            return uniform > 200 && matching * 10 >= uniform * 9 && colours.size() >= 4;
        },
        true))
        << matching << " of " << uniform << " cells in " << colours.size() << " colours\n" << pane.LastText();

    // The zoom box's outline changes the picture's edges.
    const PaneLines shown = pane.Lines(true);
    pane.Keys("z");
    ASSERT_TRUE(pane.WaitFor([&shown](const PaneLines& lines) { return lines != shown; }, true)) << pane.LastText();
    pane.Keys("Escape");
    // The box's corners are the new values; the calculation time is the clock's.
    ASSERT_TRUE(pane.WaitFor([&zoomed](const PaneLines& lines) { return WithoutTime(lines) == WithoutTime(zoomed); }))
        << pane.LastText();
    pane.Keys("Escape");
    ExpectTerminalGivenBack(pane);
}

// The pane's cells show the 320 x 200 picture `rgb` where it is of one colour
// (but black, which tmux may give as the terminal's own background).
bool ShowsPicture(const PaneLines& lines, const std::string& rgb) {
    std::size_t uniform = 0;
    std::size_t matching = 0;
    for (int row = 0; row < 25 && row < static_cast<int>(lines.size()); ++row) {
        const std::vector<PaneCell> cells = CellsOf(lines[static_cast<std::size_t>(row)]);
        for (int column = 0; column < 80 && column < static_cast<int>(cells.size()); ++column) {
            const std::string expected = UniformColour(rgb, column, row);
            if (expected.empty() || expected == "2;0;0;0") continue;
            ++uniform;
            if (cells[static_cast<std::size_t>(column)].colour == expected) ++matching;
        }
    }
    return uniform > 100 && matching * 10 >= uniform * 9;
}

// The terminal's wheel report zooms in at the pointer: the picture of the
// step in the pane, then at the menu the values a headless run gets from a
// notch at the same place (the cell at column 41, row 13 is picture pixel
// 162, 100).
TEST_F(TerminalProgram, AWheelReportZoomsInAtThePointer) {
    const std::string draw = std::string("f d ") + kDialogFields + "Del \"N\" Enter n n Enter wait 1000000 ";
    const std::string step = "mouse 162 100 wheel up wait 2000 ";
    const fs::path first = dir.path() / "first.png";
    const fs::path frame = dir.path() / "frame.png";
    DumpAfter(draw, first.string());
    DumpAfter(draw + step, frame.string());
    const std::string before = RgbOf(first);
    const std::string picture = RgbOf(frame);
    ASSERT_EQ(picture.size(), 320u * 200u * 3u);
    ASSERT_NE(before, picture);
    const PaneLines values = DumpAfter(draw + step + "Esc f Esc");

    for (const std::string term : {"tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        TmuxPane pane("wheel", 80, 25, term, dir.path().string());
        pane.Run(ProgramLine("--terminal").insert(0, "export COLORTERM=truecolor; "));
        ASSERT_TRUE(pane.WaitForText("Fractales")) << pane.LastText();
        pane.Keys("f d");
        ASSERT_TRUE(pane.WaitForText("[ Input Values ]")) << pane.LastText();
        pane.Keys(kDialogFields);
        ASSERT_TRUE(pane.WaitForText("Draw (N)ormal, (S)phere or (F)ast Style ?")) << pane.LastText();
        pane.Keys("DC N Enter n n");
        ASSERT_TRUE(pane.WaitForText("Draw Fractal now ? (Y/N)")) << pane.LastText();
        pane.Keys("Enter");
        ASSERT_TRUE(pane.WaitFor([&before](const PaneLines& lines) { return ShowsPicture(lines, before); }, true))
            << pane.LastText();
        pane.Literal(WheelUp(term, 41, 13));
        ASSERT_TRUE(pane.WaitFor([&picture](const PaneLines& lines) { return ShowsPicture(lines, picture); }, true))
            << pane.LastText();
        pane.Keys("Escape");
        ASSERT_TRUE(pane.WaitFor([&values](const PaneLines& lines) { return WithoutTime(lines) == WithoutTime(values); }))
            << pane.LastText();
        pane.Keys("Escape");
        ExpectTerminalGivenBack(pane);
    }
}

TEST_F(TerminalProgram, ASmallPaneAsksForRoomAndCtrlCEndsInOrder) {
    const PaneLines mainScreen = DumpAfter("");
    TmuxPane pane("small", 60, 20, "tmux-256color", dir.path().string());
    pane.Run(ProgramLine("--terminal"));
    ASSERT_TRUE(pane.WaitForText("Please enlarge the terminal to 80 x 25 (it is 60 x 20).")) << pane.LastText();
    pane.Resize(80, 25);
    ASSERT_TRUE(pane.WaitForScreen(mainScreen)) << pane.LastText();
    pane.Keys("C-c");
    ExpectTerminalGivenBack(pane);
}

}  // namespace
}  // namespace vessantor
