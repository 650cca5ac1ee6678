/*
 * Drives the menu's commands by their menu and item numbers and checks what each leaves behind on
 * the text screen, in the session and in the engine. A typical test takes the screen's lines,
 * calls DispatchCommand and compares the lines again, since most commands must put the menu back
 * as it was. Where a command waits for a key, a ScreenRecorder set up beforehand supplies the
 * keystrokes and keeps the screens shown meanwhile. Tests about an existing picture first put one
 * into the device's screen store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/params.hpp"
#include "engine/type_table.hpp"
#include "platform/clock.hpp"
#include "shell/dispatcher.hpp"
#include "shell/info_screens.hpp"
#include "shell/menu_tree.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using namespace test;

// GoogleTest builds a new fixture object for each test, so Start gives every one its own session
// and no menu choice carries over.
class Dispatch : public ShellFixture {
protected:
    void SetUp() override { Start(); }

    // The 40 cells are exactly the length of each expected line, from "Video Mode" to "Colors".
    std::string VideoModeLine() const { return ScreenText(machine, ValuesColumn(2), ValuesRow(4), 40); }

    // A 320 x 200 picture drawn to row `rows` of MANDELBROT and put into the
    // screen store, as if an interrupted drawing had gone back to the menu.
    void StorePartialPicture(std::int32_t rows) {
        // No drawing runs here: the engine's position alone says that the rows above are done. The
        // position and pictureValid are set while the picture mode is on, before ShowMainScreen
        // goes back to the menu, after which the device must report a stored screen.
        FractalEngine& engine = program.engine;
        engine.SetVideoMode(1, 8);
        // Both corners belong to the window, so 0 to 319 and 0 to 199 give 320 by 200 points.
        engine.SetWindow(0, 0, 319, 199);
        engine.SetMaxIteration(20);
        LeaveMainScreen(*session);
        ASSERT_EQ(SetModeFromChoice(*session), ErrorCode::NoError);
        engine.SetPosition(0, rows);
        session->state().pictureValid = true;
        ShowMainScreen(*session);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(program.device.screenSaved());
    }
};

TEST_F(Dispatch, ResolutionAndColorsRewriteOnlyTheVideoModeLine) {
    struct Case {
        int menu, item;
        const char* line;
    };
    // The rows depend on their order, as each command changes one half of the line and keeps the
    // other. 4/2 still shows the 1280x1024 chosen by 3/5, and 3/1 keeps the 16.7 Mil chosen by
    // 4/4. The last two rows lead back to 320x200 and 256 colours, which the indexes after the
    // loop confirm.
    const Case cases[] = {
        {3, 2, "Video Mode   :   640x480      256 Colors"}, {3, 3, "Video Mode   :   800x600      256 Colors"},
        {3, 4, "Video Mode   :  1024x768      256 Colors"}, {3, 5, "Video Mode   : 1280x1024      256 Colors"},
        {4, 2, "Video Mode   : 1280x1024    32678 Colors"}, {4, 3, "Video Mode   : 1280x1024    65535 Colors"},
        {4, 4, "Video Mode   : 1280x1024 16.7 Mil Colors"}, {3, 1, "Video Mode   :   320x200 16.7 Mil Colors"},
        {4, 1, "Video Mode   :   320x200      256 Colors"},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, so that only the current command's changes are counted.
        const Screen before = Lines();
        DispatchCommand(*session, c.menu, c.item);
        EXPECT_EQ(VideoModeLine(), c.line) << c.menu << "/" << c.item;
        const std::vector<int> changed = ChangedRows(before, Lines());
        for (int row : changed) EXPECT_EQ(row, ValuesRow(4)) << c.menu << "/" << c.item;
    }
    EXPECT_EQ(session->state().resolutionIndex, 1);
    EXPECT_EQ(session->state().colourIndex, 0);
    EXPECT_EQ(machine.video.mode.kind, DisplayKind::Text);  // no mode switch until a drawing
}

TEST_F(Dispatch, PairsWithoutCommandAndNotForTodayChangeNothing) {
    const Screen before = Lines();
    // Includes the items just past the last resolution (3/6) and the last colour depth (4/5), both
    // neighbours of End of Program (7/1 and 7/3), and numbers outside the menu altogether.
    const std::pair<int, int> pairs[] = {{7, 1}, {3, 6}, {4, 5}, {5, 7}, {6, 1}, {6, 2},
                                         {7, 3}, {0, 0}, {8, 1}, {255, 255}, {-1, 1}};
    for (const auto& [menu, item] : pairs) {
        DispatchCommand(*session, menu, item);
        EXPECT_EQ(Lines(), before) << menu << "/" << item;
        EXPECT_FALSE(session->quitRequested);
    }
    EXPECT_EQ(session->state().resolutionIndex, 1);
    EXPECT_EQ(session->state().colourIndex, 0);
}

// The command only raises a flag and leaves the screen alone; ending is left to the loop that
// reads the flag.
TEST_F(Dispatch, EndOfProgramAsksTheLoopToEnd) {
    const Screen before = Lines();
    DispatchCommand(*session, 7, 2);
    EXPECT_TRUE(session->quitRequested);
    EXPECT_EQ(Lines(), before);
}

TEST_F(Dispatch, LastFractalBeforeAnyPictureShowsTheXmsMessage) {
    // The space answers the message. Without a key in the script the command would have nothing to
    // close it with.
    ScreenRecorder recorder(machine, {{Key(' ')}});
    const Screen before = Lines();
    DispatchCommand(*session, 2, 4);
    ASSERT_EQ(recorder.screens.size(), 1u);
    // Rows count from 0 here, so index 9 is the tenth screen row.
    EXPECT_NE(recorder.screens[0][9].find("Not enough XMS memory for this function"), std::string::npos);
    // The error has been reported, so it must not stay behind in the state for a later command to
    // find.
    EXPECT_EQ(session->state().errorCode, ErrorCode::NoError);
    EXPECT_EQ(Lines(), before);
}

TEST_F(Dispatch, DrawToEndBeforeAnyDrawingDoesNothing) {
    const Screen before = Lines();
    // An unchanged count shows that the display mode was never set, not even briefly, which
    // comparing the lines alone could miss.
    const auto modeSets = machine.video.modeSets;
    DispatchCommand(*session, 2, 3);
    EXPECT_EQ(Lines(), before);
    EXPECT_EQ(machine.video.modeSets, modeSets);
    EXPECT_EQ(session->bells, 0u);
}

TEST_F(Dispatch, DrawToEndFinishesTheStoredPicture) {
    StorePartialPicture(150);
    // Must come before the command, which reads the time as it starts drawing. Ten o'clock is 10 x
    // 3600 = 36000 seconds, the drawStart expected below.
    FixClock(machine, DosTime{10, 0, 0, 0});
    DispatchCommand(*session, 2, 3);
    EXPECT_EQ(session->bells, 1u);
    // The position was left at 150, so a larger value proves that the drawing went on from there.
    EXPECT_GT(program.engine.params.posy, 150);
    EXPECT_TRUE(session->state().pictureValid);
    EXPECT_EQ(session->state().drawStart, 36000.0L);
    EXPECT_GE(session->state().drawEnd, session->state().drawStart);
    // Back at the menu, with the finished picture stored again.
    EXPECT_EQ(machine.video.mode.kind, DisplayKind::Text);
    EXPECT_TRUE(session->menuBar.isShown());
    EXPECT_EQ(ScreenText(machine, ValuesColumn(2), ValuesRow(2), 25), "Fractal Typ  : MANDELBROT");
    EXPECT_TRUE(program.device.screenSaved());
}

// The flag says there is a picture but the store is empty, so the command must explain itself.
// With the flag left alone, as in the test before any drawing, it stays silent.
TEST_F(Dispatch, DrawToEndWithoutStoredPictureReportsIt) {
    session->state().pictureValid = true;  // as after Load PCX File, but nothing stored
    ScreenRecorder recorder(machine, {{Key(' ')}});
    DispatchCommand(*session, 2, 3);
    ASSERT_EQ(recorder.screens.size(), 1u);
    EXPECT_NE(recorder.screens[0][9].find("Not enough XMS memory for this function"), std::string::npos);
    EXPECT_EQ(session->bells, 0u);
    EXPECT_TRUE(session->menuBar.isShown());
}

TEST_F(Dispatch, LastFractalShowsTheStoredPictureInThePictureMode) {
    // Row 199 is the last of the window's 200 rows.
    StorePartialPicture(199);
    const Screen menu = Lines();
    ScreenRecorder recorder(machine, {{Key('m')}});
    DispatchCommand(*session, 2, 4);
    ASSERT_EQ(recorder.screens.size(), 1u);
    EXPECT_EQ(Lines(), menu);
    // An empty queue shows that the m was consumed by the picture mode and is not left over for
    // the menu. No bell means that nothing was drawn to its end.
    EXPECT_TRUE(machine.input.keys.empty());
    EXPECT_EQ(session->bells, 0u);
}

TEST_F(Dispatch, LastFractalAfterTheModeHasGoneReportsIt) {
    StorePartialPicture(199);
    // The stored screen is edited as a copy and handed back, since changing the copy alone would
    // not reach the device. pictureValid stays true, so the missing screen is the only reason for
    // the message.
    StoredScreen gone = program.device.storedScreen();
    gone.saved = false;
    program.device.SetStoredScreen(gone);
    ScreenRecorder recorder(machine, {{Key(' ')}});
    DispatchCommand(*session, 2, 4);
    ASSERT_EQ(recorder.screens.size(), 1u);
    EXPECT_NE(recorder.screens[0][9].find("Not enough XMS memory for this function"), std::string::npos);
}

TEST_F(Dispatch, ChangeFractalLeftWithEscKeepsValuesScreenAndPicture) {
    // A zoomed JULIA on the main screen; the list left with Esc, and left
    // with nobody at the keyboard.
    const std::vector<std::vector<KeyStroke>> leavings = {{kEscKey}, {}};
    // The number in the failure messages tells the passes apart: 1 for Esc, 0 for no key at all.
    for (const std::vector<KeyStroke>& keys : leavings) {
        program.engine.LoadTypeDefaults(5);
        // The limit and the corners are moved away from the type's defaults, so a command that
        // reloaded those defaults would show up in the encoded bytes.
        program.engine.SetMaxIteration(999);
        program.engine.SetCorners(-0.25L, 0.125L, -0.2L, 0.16L);
        session->state().pictureValid = true;
        // The values must be on the screen before its lines are taken, or the comparison after the
        // command would use an outdated menu.
        ShowActualValues(*session);
        const ParamBytes values = EncodeParams(program.engine.params);
        const Screen menu = Lines();
        ScreenRecorder recorder(machine, {keys});
        DispatchCommand(*session, 2, 1);
        ASSERT_GE(recorder.screens.size(), 1u) << keys.size();
        EXPECT_NE(recorder.screens[0][0].find("It's Your Choice !"), std::string::npos) << keys.size();
        EXPECT_EQ(EncodeParams(program.engine.params), values) << keys.size();
        EXPECT_TRUE(session->state().pictureValid) << keys.size();
        EXPECT_EQ(Lines(), menu) << keys.size();
        EXPECT_TRUE(session->menuBar.isShown()) << keys.size();
    }
}

TEST_F(Dispatch, ChangeFractalTakesTheChosenType) {
    // The list is sorted and laid out in rows of four: CHAOS first, then
    // HALFCHAOS to its right.
    session->state().pictureValid = true;
    // One step to the right of CHAOS, then Enter.
    ScreenRecorder recorder(machine, {{Extended(77), kEnterKey}});
    DispatchCommand(*session, 2, 1);
    ASSERT_GE(recorder.screens.size(), 1u);
    EXPECT_NE(recorder.screens[0][0].find("It's Your Choice !"), std::string::npos);
    // The type's number is not its place in the list: HALFCHAOS is second by name but has number
    // 10.
    EXPECT_EQ(program.engine.params.fractalType, 10);
    EXPECT_TRUE(session->state().pictureValid);
    EXPECT_EQ(ScreenText(machine, ValuesColumn(2), ValuesRow(2), 24), "Fractal Typ  : HALFCHAOS");
    EXPECT_EQ(ScreenText(machine, ValuesColumn(38), ValuesRow(3), 27), "Bailout          : 4.000000");
}

TEST_F(Dispatch, OriginalValueShowsTheTableNotTheCurrentValues) {
    program.engine.LoadTypeDefaults(5);  // JULIA
    // Corners unlike the table's make the two sources distinguishable: the window must show an
    // xmin of -2 while the engine keeps its -0.5.
    program.engine.SetCorners(-0.5L, -0.25L, 0.5L, 0.25L);
    ShowMainScreen(*session);
    const Screen menu = Lines();
    ScreenRecorder recorder(machine, {{Key(' ')}});
    DispatchCommand(*session, 2, 5);
    ASSERT_EQ(recorder.screens.size(), 1u);
    const Screen& shown = recorder.screens[0];
    // Original Values window 5..75 x 5..20: window (c, r) is screen (5 + c, 5 + r).
    EXPECT_NE(shown[4].find("[ Original Values of the Fractal ]"), std::string::npos);
    // Both indexes start at 0 while screen positions start at 1. Window position (2, 2) is screen
    // column 7, row 7, hence index 6 in both; the right-hand column at index 39 is window column
    // 35.
    EXPECT_EQ(shown[6].substr(6, 19), "Fractal Typ : JULIA");
    EXPECT_EQ(shown[7].substr(6, 22), "Bailout     : 4.000000");
    EXPECT_EQ(shown[10].substr(6, 16), "xmin : -2.000000");
    EXPECT_EQ(shown[10].substr(39, 15), "xmax : 2.000000");
    EXPECT_EQ(shown[11].substr(6, 16), "ymin : -2.000000");
    EXPECT_EQ(shown[11].substr(39, 15), "ymax : 2.000000");
    EXPECT_EQ(shown[14].substr(6, 18), "REAL      0.325000");
    EXPECT_EQ(shown[14].substr(39, 19), "IMAGINARY -0.043000");
    EXPECT_NE(shown[9].find("Corner Values"), std::string::npos);
    EXPECT_NE(shown[13].find("Special Values"), std::string::npos);
    EXPECT_EQ(Lines(), menu);
    EXPECT_EQ(program.engine.params.xmin, -0.5L);
}

TEST_F(Dispatch, InformationsShowsTheSystemAndCloses) {
    const Screen menu = Lines();
    ScreenRecorder recorder(machine, {{Key(' ')}});
    DispatchCommand(*session, 1, 1);
    ASSERT_EQ(recorder.screens.size(), 1u);
    const Screen& shown = recorder.screens[0];
    // Informations window 5..75 x 5..18: window (3, r) is screen column 8, row 5 + r.
    EXPECT_NE(shown[4].find("[ Informations ]"), std::string::npos);
    EXPECT_EQ(shown[6].substr(7, 30), "CPU Type             : Pentium");
    EXPECT_EQ(shown[7].substr(7, 26), "FPU Support          : YES");
    EXPECT_EQ(shown[8].substr(7, 26), "VESA Support         : YES");
    EXPECT_EQ(shown[9].substr(7, 26), "Mouse Support        : YES");
    EXPECT_EQ(shown[10].substr(7, 31), "Video Memory         : 4096 KB.");
    // Only the drive is compared, as the rest of the path depends on where the tests run.
    EXPECT_EQ(shown[14].substr(7, 25), "Actual Directory     : C:");
    EXPECT_NE(shown[16].find(" Vessantor 2.00 "), std::string::npos);
    EXPECT_EQ(Lines(), menu);
}

TEST_F(Dispatch, ScreenshotWritesTheMenuScreen) {
    DispatchCommand(*session, 1, 3);
    // The name has no directory, so the file is looked for in the current one. Binary mode keeps
    // the bytes as they were written.
    std::ifstream in("screen.txt", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, TextScreenBytes(machine));
    // A fixed size guards the comparison above, which two empty results would also satisfy.
    EXPECT_EQ(bytes.size(), 2025u);
}

}  // namespace
}  // namespace vessantor
