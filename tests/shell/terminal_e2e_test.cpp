// The real program in a terminal: run in a tmux pane of 80 x 25 with no
// display, driven by keys and mouse reports sent to the pane, the pane read
// back and compared with the program's own screen dump of the same state
// (a headless run with the same input). Every step waits for what it
// checks, with a deadline.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "frontend/tmux_pane.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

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

    // The text screen a headless run shows once the key script is spent.
    PaneLines DumpAfter(const std::string& script) {
        const fs::path keys = dir.path() / "dump-keys.txt";
        const fs::path dump = dir.path() / "dump.txt";
        { std::ofstream(keys) << script << "\n"; }
        const std::string command = "cd '" + dir.path().string() + "' && timeout 60 '" + kProgram +
                                    "' --headless --keys dump-keys.txt --screen-dump dump.txt >/dev/null 2>&1";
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
