// Exploring without the form, end to end on key scripts: wheel notches at
// the pointer, a drag, PgUp and PgDn in the picture mode, each step a picture
// like any other (S saves it, the batch render of its values draws the same
// picture); a start straight into a picture and F5 at the menus.
#include <cstdio>
#include <cstdlib>

#include "engine/params.hpp"
#include "program_run.hpp"

namespace vessantor::test {
namespace {


// MANDELBROT at 320 x 200 through the dialog as it stands but the Normal
// style; the picture mode's keys wait until the drawing is done.
const std::string kDraw =
    "f d  Enter Enter Enter Enter Enter Enter  Enter Enter Enter  Enter Enter Enter\n"
    "Del \"N\" Enter  n  n  Enter\n"
    "wait 1000000 ";
// After a step: the drawing polls the keyboard once a row and takes what
// it finds there.
const std::string kSettle = " wait 2000 ";

FractalParams Values(const std::string& bytes) {
    ParamBytes record{};
    EXPECT_EQ(bytes.size(), record.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return DecodeParams(record);
}

struct Rectangle {
    int x1, y1, x2, y2;
};

// The corners CornersFromRectangle gives for `r` of a 320 x 200 picture of `p`.
FractalParams Expected(const FractalParams& p, Rectangle r) {
    const Real80 dx = (p.xmax - p.xmin) / 319;
    const Real80 dy = (p.ymax - p.ymin) / 199;
    FractalParams e = p;
    e.xmin = p.xmin + dx * r.x1;
    e.xmax = p.xmin + dx * r.x2;
    e.ymin = p.ymax - dy * r.y2;
    e.ymax = p.ymax - dy * r.y1;
    return e;
}

void ExpectSameCorners(const FractalParams& got, const FractalParams& want, const std::string& step) {
    EXPECT_EQ(got.xmin, want.xmin) << step;
    EXPECT_EQ(got.xmax, want.xmax) << step;
    EXPECT_EQ(got.ymin, want.ymin) << step;
    EXPECT_EQ(got.ymax, want.ymax) << step;
}

class Explore : public ProgramRun {
protected:
    // The steps of a script, each followed by S: QUMVA001 is the first
    // picture, QUMVA002 the picture after the first step, and so on.
    void ExpectSteps(const std::vector<std::pair<std::string, Rectangle>>& steps) {
        std::string script = kDraw + "S ";
        for (const auto& step : steps) script += step.first + kSettle + "S ";
        const RunResult r = Run(script + "Esc Esc");
        ASSERT_EQ(r.status, 0) << r.err;
        FractalParams view = Values(File("QUMVA001.VSR"));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            char base[16];
            std::snprintf(base, sizeof base, "QUMVA%03zu", i + 2);
            const FractalParams shown = Values(File(std::string(base) + ".VSR"));
            view = Expected(view, steps[i].second);
            ExpectSameCorners(shown, view, steps[i].first);
        }
    }
};

TEST_F(Explore, WheelNotchesZoomByTwoAtThePointer) {
    // In at (100, 50): x 100 - 100/2 .. 100 + 219/2, y 50 - 50/2 .. 50 + 149/2.
    // Out at (250, 160): twice the distances to the edges.
    ExpectSteps({{"mouse 100 50 wheel up", {50, 25, 209, 124}},
                        {"mouse 250 160 wheel down", {-250, -160, 388, 238}},
                        {"mouse 0 199 wheel up", {0, 100, 159, 199}}});
}

TEST_F(Explore, DragMovesTheViewAndPageKeysZoomAboutTheCentre) {
    // Dragged 30 right and 10 up: the window moves the other way. The
    // centre of 0..319 x 0..199 is (159, 99).
    ExpectSteps({{"mouse 100 100 drag 130 90", {-30, 10, 289, 209}},
                        {"PgUp", {80, 50, 239, 149}},
                        {"PgDn", {-159, -99, 479, 299}},
                        {"mouse 60 60 drag 60 60", {0, 0, 319, 199}}});  // a click moves nothing
}

TEST_F(Explore, AStepIsAPictureOfItsValues) {
    const RunResult r = Run(kDraw + "mouse 200 30 wheel up" + kSettle + "mouse 10 10 drag 40 0" + kSettle + "S Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    { std::ofstream(dir.path() / "AGAIN.VSR", std::ios::binary) << File("QUMVA001.VSR"); }
    ASSERT_EQ(Execute("AGAIN").status, 0);
    EXPECT_EQ(File("AGAIN.PCX"), File("QUMVA001.PCX"));
}

// --draw without a NAME, and F5 at the menus (with a menu pulled down too),
// draw the current values at once as Draw Fractal does after the form;
// nothing is saved but by S; Esc leads to the main screen.
TEST_F(Explore, DrawAtStartAndF5DrawTheCurrentValuesAtOnce) {
    RunResult r = Run("wait 1000000 S Esc Esc", "--draw");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Shows(r, "Fractal Typ  : MANDELBROT")) << r.out;
    EXPECT_TRUE(Shows(r, "Video Mode   :   320x200      256 Colors"));
    const std::string first = File("QUMVA001.VSR");
    const FractalParams drawn = Values(first);
    EXPECT_EQ(drawn.xmin, -2.0L);
    EXPECT_EQ(drawn.windowX2, 319);
    { std::ofstream(dir.path() / "AGAIN.VSR", std::ios::binary) << first; }
    ASSERT_EQ(Execute("AGAIN").status, 0);
    EXPECT_EQ(File("AGAIN.PCX"), File("QUMVA001.PCX"));

    // F5 at the bare bar and under a pulled-down menu: the same picture.
    r = Run("F5 wait 1000000 S Esc  w F5 wait 1000000 S Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(File("QUMVA002.PCX"), File("QUMVA001.PCX"));
    EXPECT_EQ(File("QUMVA003.PCX"), File("QUMVA001.PCX"));
    EXPECT_EQ(File("QUMVA002.VSR"), first);
    EXPECT_FALSE(fs::exists(dir.path() / "QUMVA004.VSR"));
}

// After a wheel step F5 draws that step's view again: the values of the
// main screen follow the steps.
TEST_F(Explore, F5AfterAStepDrawsTheStep) {
    const RunResult r = Run(kDraw + "mouse 100 50 wheel up" + kSettle + "S Esc F5 wait 1000000 S Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(File("QUMVA002.PCX"), File("QUMVA001.PCX"));
    EXPECT_EQ(File("QUMVA002.VSR"), File("QUMVA001.VSR"));
}

// --draw NAME: the record's values in the screen it names; a name that
// cannot be loaded leaves the main screen with the error box.
TEST_F(Explore, DrawAtStartTakesARecordAndItsScreen) {
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && '" VESSANTOR_BUILD_DIR
                           "/vsr' new SEA.VSR JULIA screen=2 maxIteration=30 >/dev/null")
                              .c_str()),
              0);
    RunResult r = Run("wait 1000000 S Esc Esc", "--draw pics/sea.vsr");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Shows(r, "Fractal Typ  : JULIA"));
    EXPECT_TRUE(Shows(r, "Video Mode   :   640x480      256 Colors"));
    const FractalParams drawn = Values(File("QUMVA001.VSR"));
    EXPECT_EQ(drawn.maxIteration, 30);
    EXPECT_EQ(drawn.windowX2, 639);
    EXPECT_EQ(drawn.windowY2, 479);

    r = Run("Enter Esc", "--draw MISSING");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "QUMVA002.VSR"));
    r = Run("", "--draw MISSING");
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Shows(r, "Error at disk access"));
}

// The frame dump of a run that ends with the status on shows the picture
// alone, as the screen store and S do.
TEST_F(Explore, TheFrameDumpNeverShowsTheStatus) {
    EXPECT_EQ(Run(kDraw, "--frame-dump plain.png").status, 3);
    EXPECT_EQ(Run(kDraw + "Tab", "--frame-dump status.png").status, 3);
    const std::string plain = File("plain.png");
    EXPECT_GT(plain.size(), 1000u);
    EXPECT_EQ(File("status.png"), plain);
}

// F1 on the menus and in the form: a help window until the next key, which
// does nothing else; then every cell as it was.
TEST_F(Explore, HelpOnTheTextScreensGivesEveryCellBack) {
    struct Case {
        std::string before;  // the screen F1 is pressed on
        std::string shows;   // a line of its help
    };
    const Case cases[] = {
        {"", "F5                   draw the current values at once"},
        {"w", "Enter, red letter    choose the item"},  // with a menu pulled down
        {"f d", "Del          empty the field"},         // in the form's first field
    };
    for (const Case& c : cases) {
        const RunResult plain = Run(c.before);
        const RunResult help = Run(c.before + " F1");
        EXPECT_EQ(help.status, 3) << c.before;
        EXPECT_TRUE(Shows(help, c.shows)) << c.before;
        EXPECT_TRUE(Shows(help, "Help")) << c.before;
        // The key after F1 only takes the help away: not even f opens a menu.
        const RunResult after = Run(c.before + " F1 f");
        EXPECT_EQ(after.screen, plain.screen) << c.before;
    }
}

// F1 in the picture mode: its keys over the picture until the next key
// (an M that ends nothing); the frame as it was.
TEST_F(Explore, HelpInThePictureModeIsAnOverlay) {
    const RunResult plain = Run(kDraw, "--frame-dump plain.png");
    const RunResult help = Run(kDraw + "F1 m", "--frame-dump help.png");
    EXPECT_EQ(help.status, 3) << "the M went to the help: the picture mode still waits";
    EXPECT_EQ(File("help.png"), File("plain.png"));
}

bool HaveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// xdotool's buttons 4 and 5 in the window under Xvfb zoom at the pointer as
// the script's notches do, and the window shows the step's picture (four
// times its size) as S saved it. The steps and their waits are in
// xvfb_wheel_check.sh.
TEST_F(Explore, UnderXvfbWheelButtonsZoomAtThePointer) {
    for (const char* tool : {"xvfb-run", "xdotool", "import", "timeout"})
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string frontend = VESSANTOR_SOURCE_DIR "/tests/frontend/";
    const std::string out = dir.path().string();
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 400 sh " + frontend + "xvfb_wheel_check.sh " +
                                VESSANTOR_BUILD_DIR "/vessantor " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << File("log.txt") << File("program.txt");
    EXPECT_NE(File("log.txt").find("exit 0"), std::string::npos) << File("log.txt") << File("program.txt");
    const FractalParams first = Values(File("QUMVA001.VSR"));
    const FractalParams in = Values(File("QUMVA002.VSR"));
    ExpectSameCorners(in, Expected(first, {50, 25, 209, 124}), "up at 100, 50");
    ExpectSameCorners(Values(File("QUMVA003.VSR")), Expected(in, {-250, -160, 388, 238}), "down at 250, 160");
    const std::string compare = "/usr/bin/python3 " + frontend + "window_pixels.py matches " + out + "/wheel.png " +
                                out + "/QUMVA002.PCX 4 > " + out + "/compare.txt";
    EXPECT_EQ(std::system(compare.c_str()), 0) << File("compare.txt");
}

}  // namespace
}  // namespace vessantor::test
