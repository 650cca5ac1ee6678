/*
 * Drives the whole interactive loop with scripted keys and checks its status, its output and the
 * screens on the way. Keys come in steps: the loop gets one step each time it waits for input, and
 * the screen is pictured at that moment, so the number of pictures tells how often it waited. A
 * further test closes the window in a child process, and the last ones check how the next free
 * file number is found.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "frontend/frontend.hpp"
#include "shell/interactive.hpp"
#include "shell/program.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using namespace test;

constexpr const char* kFarewell = "\n\n Vessantor 2.00 \nThank You for using !\n";

// Scratch directory, machine and program are built in the order of their declaration. The program
// takes the machine, and start-up must run with the scratch directory already current, as that is
// the directory to return to on quitting.
class MenuProgram : public ::testing::Test {
protected:
    MenuProgram() : program(machine, HostOptions{}) { StartUp(program); }

    // Runs the program to its end; the recorder pictures the screen at each
    // wait and feeds the steps.
    int Run(std::vector<std::vector<KeyStroke>> steps) {
        ScreenRecorder recorder(machine, std::move(steps));
        ::testing::internal::CaptureStdout();
        const int status = RunInteractive(program);
        out = ::testing::internal::GetCapturedStdout();
        // Copied out because the recorder ends with this function.
        screens = recorder.screens;
        return status;
    }

    ScratchDirectory scratch{"menu"};
    Machine machine;
    Program program;
    std::string out;
    std::vector<Screen> screens;
};

TEST_F(MenuProgram, EscAtTheBarEndsWithTheFarewellLines) {
    EXPECT_EQ(Run({{kEscKey}}), 0);
    EXPECT_EQ(out, kFarewell);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][0].substr(0, 11), " Differents");
    // The text screen is left blank in light grey on black.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenText(machine, 1, row, 80), std::string(80, ' '));
    EXPECT_EQ(machine.video.text.Attr(40, 12), 0x07);
}

TEST_F(MenuProgram, EscWithAMenuPulledDownOnlyClosesIt) {
    EXPECT_EQ(Run({{Key('f')}, {kEscKey}, {kEscKey}}), 0);
    ASSERT_EQ(screens.size(), 3u);
    // Fractales menu: window 12..32 from row 2, items from row 3.
    EXPECT_EQ(screens[1][2].substr(12, 17), " Change Fractal  ");
    // Index 6 is screen row 7, the fifth item. Position 12 is column 13, just inside the frame at
    // column 12.
    EXPECT_EQ(screens[1][6].substr(12, 17), " Original Value  ");
    EXPECT_EQ(screens[2], screens[0]);
    EXPECT_EQ(out, kFarewell);
}

TEST_F(MenuProgram, EndOfProgramFromTheMenu) {
    // Keys in one step are read without a wait between them, so the open menu is not pictured.
    EXPECT_EQ(Run({{Key('e'), Key('e')}}), 0);
    ASSERT_EQ(screens.size(), 1u);  // no wait after the choice
    EXPECT_EQ(out, kFarewell);
}

TEST_F(MenuProgram, NotForTodayLeavesEverythingAsItWas) {
    EXPECT_EQ(Run({{Key('E'), Key('N')}, {kEscKey}}), 0);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], screens[0]);
}

TEST_F(MenuProgram, ExhaustedInputEndsLikeEsc) {
    // The first wait already finds no keys. End of input counts as Esc here and gives 0, unlike a
    // command-line key script that runs out, which ends with 3.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(out, kFarewell);
}

TEST_F(MenuProgram, QuittingReturnsToTheStartDirectory) {
    fs::create_directory("elsewhere");
    const fs::path start = fs::current_path();
    fs::current_path("elsewhere");
    EXPECT_EQ(Run({{kEscKey}}), 0);
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(MenuProgram, ResolutionChoiceByHotLetters) {
    EXPECT_EQ(Run({{Key('r'), Key('7')}, {Key('c'), Key('3')}, {kEscKey}}), 0);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[1][5].substr(2, 40), "Video Mode   :  1024x768      256 Colors");
    EXPECT_EQ(screens[2][5].substr(2, 40), "Video Mode   :  1024x768    32678 Colors");
    // ChangedRows counts from 1, so 6 is the Video Mode row at index 5 above. Both menus must have
    // restored everything they covered.
    EXPECT_EQ(ChangedRows(screens[0], screens[2]), std::vector<int>{6});
}

TEST_F(MenuProgram, KeysThatMeanNothingNeverBreakTheLoop) {
    std::vector<std::vector<KeyStroke>> steps;
    // In every menu and at the bar: moves, stray characters and extended
    // keys the bar does not know, without choosing a command.
    for (char title : {'d', 'f', 'r', 'c', 'w', 'm', 'e'}) {
        steps.push_back({Key(title), Extended(72), Extended(80), Extended(77), Extended(75), Key('#'), Key('\t'),
                         Key('\b'), Extended(59), Extended(255), KeyStroke{0xE0, 72}, KeyStroke{200, 0}});
        steps.push_back({Key(' '), Extended(77), Extended(80), Key('#'), kEnterKey, Extended(133)});
    }
    steps.push_back({kEscKey});
    EXPECT_EQ(Run(steps), 0);
    EXPECT_EQ(out, kFarewell);
}

// A frontend whose window is closed by the user at the first poll.
class ClosingFrontend : public Frontend {
public:
    void Present() override {}
    // Written to standard error because that is the stream a death test matches.
    void Close() override { std::fputs("frontend closed\n", stderr); }
    void Poll(const PollInfo&) override {
        if (onQuit) onQuit();
    }
    void WaitForInput() override {
        // Quits here too, or a loop that waits before it polls would not hear of the closing.
        if (onQuit) onQuit();
    }
};

TEST(MenuProgramWindow, ClosingTheWindowEndsTheProgramInOrder) {
    // This style starts the test binary afresh for the child instead of continuing from a fork.
    // Status 9 would show that RunInteractive returned instead of ending the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Machine machine;
            ClosingFrontend frontend;
            machine.input.host = &frontend;
            Program program(machine, HostOptions{});
            StartUp(program);
            RunInteractive(program, frontend);
            std::exit(9);  // not reached
        },
        ::testing::ExitedWithCode(0), "frontend closed");
}

TEST(FindNextFileNumber, FirstGapInTheRunFromOne) {
    struct Case {
        std::vector<const char*> files;
        std::uint16_t next;
    };
    // The search stops at the first missing number, so 1, 2, 4 gives 3 and a lone 2 gives 1.
    // Letter case is ignored, and a PCX file does not count.
    const Case cases[] = {
        {{}, 1},
        {{"QUMVA001.VSR", "QUMVA002.VSR"}, 3},
        {{"QUMVA002.VSR"}, 1},
        {{"QUMVA001.VSR", "QUMVA002.VSR", "QUMVA004.VSR"}, 3},
        {{"qumva001.vsr"}, 2},
        {{"QUMVA001.PCX"}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        ScratchDirectory dir("number-" + std::to_string(n++));
        for (const char* name : c.files) std::ofstream{name} << "x";
        Machine machine;
        EXPECT_EQ(FindNextFileNumber(machine), c.next) << n;
    }
}

TEST(FindNextFileNumber, AllNineHundredNinetyNineTaken) {
    ScratchDirectory dir("number-all");
    for (std::uint16_t i = 1; i <= 999; ++i) std::ofstream{NumberedName(i) + ".VSR"} << "x";
    Machine machine;
    // 1000 is the result when every three-digit number is taken; there is no wrap back to 1.
    EXPECT_EQ(FindNextFileNumber(machine), 1000);
}

}  // namespace
}  // namespace vessantor
