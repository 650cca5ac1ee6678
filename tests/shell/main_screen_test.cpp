/*
 * Checks the main screen as a user sees it: menu bar, values window and banner after start-up, the
 * error box laid over them, and the video mode set from the menu choices. The tests start a
 * session, act on its state and compare the text screen, in places with a copy taken before, since
 * closing a box must bring the same text back. Error codes link the parts: a failed mode change
 * stores one, and the error box shows it and resets it to NoError.
 */
#include <gtest/gtest.h>

#include "shell/dispatcher.hpp"
#include "shell/main_screen.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using namespace test;

class MainScreen : public ShellFixture {
protected:
    void SetUp() override { Start(); }

    std::string ValuesText(int column, int row, int length) const {
        return ScreenText(machine, ValuesColumn(column), ValuesRow(row), length);
    }
};

TEST_F(MainScreen, AfterStartUp) {
    const Screen screen = Lines();
    std::string bar(80, ' ');
    const char* titles[] = {" Differents", " Fractales", " Resolution", " Colors", " Work", " Movie", " End"};
    // Each title starts 11 cells after the one before and opens with a blank, so the F of
    // Fractales is at index 12, which is column 13 below.
    for (int i = 0; i < 7; ++i) bar.replace(static_cast<std::size_t>(11 * i), std::string(titles[i]).size(), titles[i]);
    EXPECT_EQ(screen[0], bar);
    EXPECT_EQ(Back(machine, 40, 1), 7);
    EXPECT_EQ(Fore(machine, 2, 1), 4);   // D of Differents
    EXPECT_EQ(Fore(machine, 3, 1), 15);
    EXPECT_EQ(Fore(machine, 13, 1), 4);  // F of Fractales

    EXPECT_EQ(ValuesText(2, 2, 25), "Fractal Typ  : MANDELBROT");
    EXPECT_EQ(ValuesText(38, 2, 26), "Calculation Time : 0.00:00");
    EXPECT_EQ(ValuesText(2, 3, 17), "Max Iteration: 50");
    EXPECT_EQ(ValuesText(38, 3, 27), "Bailout          : 4.000000");
    EXPECT_EQ(ValuesText(2, 4, 40), "Video Mode   :   320x200      256 Colors");
    EXPECT_EQ(ValuesText(2, 6, 26), "xmin : -2.0000000000000000");
    EXPECT_EQ(ValuesText(38, 6, 25), "xmax : 1.0000000000000000");
    EXPECT_EQ(ValuesText(2, 7, 26), "ymin : -1.5000000000000000");
    EXPECT_EQ(ValuesText(38, 7, 25), "ymax : 1.5000000000000000");
    EXPECT_EQ(ValuesText(1, 9, 78), std::string(78, ' '));  // MANDELBROT has no special values
    EXPECT_EQ(ValuesText(2, 12, 15), "Spezialflag : 0");
    EXPECT_EQ(ValuesText(2, 14, 29), "Percent for Red Color   : 100");
    EXPECT_EQ(ValuesText(2, 15, 28), "Percent for Green Color : 75");
    EXPECT_EQ(ValuesText(2, 16, 28), "Percent for Blue Color  : 50");
    EXPECT_EQ(ValuesText(2, 19, 16), "Calc at posx : 0");
    EXPECT_EQ(ValuesText(38, 19, 16), "Calc at posy : 0");
    EXPECT_EQ(ValuesText(2, 20, 20), "Zoomfactor   : 1 : 1");

    const std::size_t corner = screen[ValuesRow(5) - 1].find("Corner Values");
    ASSERT_NE(corner, std::string::npos);
    // find gives an index from 0 while screen columns count from 1, hence the + 1.
    EXPECT_EQ(Fore(machine, static_cast<int>(corner) + 1, ValuesRow(5)), 4);
    EXPECT_EQ(Back(machine, static_cast<int>(corner) + 1, ValuesRow(5)), 1);
    EXPECT_EQ(Fore(machine, ValuesColumn(2), ValuesRow(2)), 15);
    EXPECT_NE(screen[ValuesRow(8) - 1].find("Special Values"), std::string::npos);

    // The banner in the bottom frame line, yellow.
    const std::size_t banner = screen[24].find("[  Vessantor 2.00  ]");
    ASSERT_NE(banner, std::string::npos);
    // Index + 4 is the column of the V, past the bracket and two blanks.
    EXPECT_EQ(Fore(machine, static_cast<int>(banner) + 4, 25), 14);
    // Without the cast a signed char would hold 201 as a negative number and never match.
    EXPECT_EQ(static_cast<std::uint8_t>(screen[1][0]), 201);  // double frame
    EXPECT_NE(screen[1].find("[ Actual Values ]"), std::string::npos);
    EXPECT_TRUE(machine.video.text.cursorHidden);
}

TEST_F(MainScreen, LeaveAndShowAgainGiveTheSameScreen) {
    const Screen before = Lines();
    LeaveMainScreen(*session);
    EXPECT_FALSE(session->menuBar.isShown());
    EXPECT_FALSE(session->windows.actualValues.isOpen());
    ShowMainScreen(*session);
    EXPECT_EQ(Lines(), before);
}

struct ErrorCase {
    // Kept as a byte and cast later, so that codes without a message of their own, such as 255,
    // can be tried.
    std::uint8_t code;
    const char* message;
};

TEST_F(MainScreen, ErrorBoxShowsTheMessageOnceThenTheCodeIsZero) {
    const ErrorCase cases[] = {
        {1, "Not enough memory avaible"},
        {2, "Error at disk access"},
        {3, "Not an original PCX File"},
        {4, "Not an original PLM File"},
        {5, "No VESA support"},
        {6, "This VESA mode will not supported by hardware"},
        {7, "Not enough XMS memory for this function"},
        {8, "Unknown Error ! "},
        {255, "Unknown Error ! "},
    };
    const Screen before = Lines();
    for (const ErrorCase& c : cases) {
        // One key for one wait: the box is pictured while it stands, and the key then closes it. A
        // box that waited again would add a second picture.
        ScreenRecorder recorder(machine, {{Key('x')}});
        session->state().errorCode = static_cast<ErrorCode>(c.code);
        ShowErrorBox(*session);
        ASSERT_EQ(recorder.screens.size(), 1u) << int(c.code);
        const Screen& box = recorder.screens[0];
        // Message window 15..65 x 5..15: row 2 of it is screen row 7.
        EXPECT_NE(box[6].find("There was an Error !"), std::string::npos) << int(c.code);
        const std::size_t at = box[9].find(c.message);
        EXPECT_NE(at, std::string::npos) << int(c.code);
        // Index 14 is column 15, the left frame of the box, so the message must start inside it.
        EXPECT_GT(at, 14u);
        EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
        EXPECT_EQ(Lines(), before) << int(c.code);
        EXPECT_TRUE(machine.input.keys.empty());  // the key was taken
    }
}

TEST_F(MainScreen, NoBoxForNoError) {
    ScreenRecorder recorder(machine, {});
    const Screen before = Lines();
    ShowErrorBox(*session);
    // No picture means that the call never waited for a key.
    EXPECT_TRUE(recorder.screens.empty());
    EXPECT_EQ(Lines(), before);
}

TEST_F(MainScreen, ModeFromChoiceLeavesItsResultInTheErrorCode) {
    session->state().resolutionIndex = 2;
    session->state().colourIndex = 3;
    EXPECT_EQ(SetModeFromChoice(*session), ErrorCode::NoError);
    EXPECT_EQ(machine.video.mode.width, 640);
    EXPECT_EQ(machine.video.mode.bits, 24);
    // Showing the main screen also brings the display back from graphics to text mode.
    ShowMainScreen(*session);
    EXPECT_EQ(machine.video.mode.kind, DisplayKind::Text);
    // All four pairs must be refused with an error code; 255 is the largest value a byte index can
    // hold. The pairs deduce int, hence the casts below.
    for (auto [resolution, depth] : {std::pair{0, 0}, std::pair{6, 0}, std::pair{1, 4}, std::pair{255, 255}}) {
        session->state().resolutionIndex = static_cast<std::uint8_t>(resolution);
        session->state().colourIndex = static_cast<std::uint8_t>(depth);
        EXPECT_EQ(SetModeFromChoice(*session), ErrorCode::ModeUnsupported) << resolution << "/" << depth;
    }
}

class MainScreenWithoutVesa : public ShellFixture {
protected:
    // Static because the constructor needs the profile before the base class is built.
    static HardwareProfile NoVesa() {
        HardwareProfile profile;
        profile.vesaPresent = false;
        return profile;
    }
    MainScreenWithoutVesa() : ShellFixture(NoVesa()) {}
    void SetUp() override { Start(); }
};

TEST_F(MainScreenWithoutVesa, ModeFromChoiceFails) {
    session->state().resolutionIndex = 3;
    EXPECT_EQ(SetModeFromChoice(*session), ErrorCode::NoVesa);
    // The code is returned and also stored in the state, where ShowErrorBox picks it up. Missing
    // VESA gives NoVesa rather than ModeUnsupported.
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoVesa);
}

}  // namespace
}  // namespace vessantor
