// The parameter dialog behind Draw Fractal: its rows, what it accepts, and
// which answers reach the engine when.
#include "shell/parameter_dialog.hpp"

#include "engine/type_table.hpp"
#include "shell_test_support.hpp"

namespace vessantor::test {
namespace {

// Enter on each of the six number fields of rows 1..4.
const std::string kKeepLimits = "\r\r\r\r\r\r";
// Drawstyle, inner colour, number of colours, three percentages.
const std::string kKeepColouring = "\r\r\r\r\r\r";

// Runs ParameterDialog on scripted keys. The recorder takes a list of key batches and records the
// screen each time the dialog waits with nothing queued, before it hands over the next batch;
// screens.at(0) is thus the form before the first key and screens.at(n) the form after n batches.
// An empty last batch records one more screen where the keys ran out.
class Dialog : public ShellFixture {
protected:
    void SetUp() override { Start(); }

    // Runs the dialog on the keys; the screens as it waited for them.
    bool Run(const std::string& keys) {
        recorder = std::make_unique<ScreenRecorder>(machine, std::vector<std::vector<KeyStroke>>{Typed(keys)});
        return ParameterDialog(*session);
    }
    // Window (column, row) of the input window (1, 1).
    std::string Cell(const Screen& screen, int column, int row, int length) const {
        // No offset is needed: the window's frame fills index 0 of the screen text in both
        // directions, so window column 1, row 1 is index 1, 1.
        return screen[static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(column),
                                                            static_cast<std::size_t>(length));
    }
    const Screen& LastScreen() const { return recorder->screens.back(); }
    // A reference to the live engine values, so tests that compare with the state before the
    // dialog copy it into a FractalParams first.
    const FractalParams& params() const { return program.engine.params; }

    std::unique_ptr<ScreenRecorder> recorder;
};

TEST_F(Dialog, MandelbrotFormAndItsInitialTexts) {
    // Everything taken as it stands; the screen is recorded when the keys
    // run out at the final question.
    recorder = std::make_unique<ScreenRecorder>(
        machine, std::vector<std::vector<KeyStroke>>{Typed(kKeepLimits + kKeepColouring + "\rnn"), {}});
    ParameterDialog(*session);
    const Screen& shown = recorder->screens.at(1);
    EXPECT_NE(shown[0].find("[ Input Values ]"), std::string::npos);
    EXPECT_EQ(Cell(shown, 2, 1, 20), "Max Iteration  :  50");
    EXPECT_EQ(Cell(shown, 35, 1, 17), "Bailout :  4.0000");
    EXPECT_EQ(Cell(shown, 2, 3, 26), "xmin  :  -2.00000000000000");
    EXPECT_EQ(Cell(shown, 35, 3, 25), "xmax  :  1.00000000000000");
    EXPECT_EQ(Cell(shown, 2, 4, 26), "ymin  :  -1.50000000000000");
    EXPECT_EQ(Cell(shown, 35, 4, 25), "ymax  :  1.50000000000000");
    // No special values: the heading stands on row 5.
    EXPECT_NE(Cell(shown, 1, 5, 78).find("Which spezial Drawstyle ?"), std::string::npos);
    EXPECT_EQ(Cell(shown, 5, 6, 36), "0 = Normal   1 = Smurf    2 = Decomp");
    EXPECT_EQ(Cell(shown, 5, 7, 39), "3 = Fill     4 = Radius   5 = Potential");
    EXPECT_EQ(Cell(shown, 2, 8, 32), "Drawstyle                   :  0");
    EXPECT_EQ(Cell(shown, 2, 9, 32), "Color of the inner Circle   :  0");
    EXPECT_EQ(Cell(shown, 2, 10, 34), "Use how many colors to draw :  256");
    EXPECT_NE(Cell(shown, 1, 11, 78).find(" How many percent should Vessantor use to draw ? "), std::string::npos);
    EXPECT_EQ(Cell(shown, 2, 12, 16), "For Red   :  100");
    EXPECT_EQ(Cell(shown, 30, 12, 15), "For Green :  75");
    EXPECT_EQ(Cell(shown, 60, 12, 15), "For Blue  :  50");
    EXPECT_EQ(Cell(shown, 2, 14, 43), "Draw (N)ormal, (S)phere or (F)ast Style ? F");
    EXPECT_EQ(Cell(shown, 2, 15, 30), "Drawing Fractal Invers (Y/N) ?");
    EXPECT_EQ(Cell(shown, 2, 16, 31), "Save Picture of Fractal ? (Y/N)");
    EXPECT_NE(Cell(shown, 1, 18, 78).find("Draw Fractal now ? (Y/N)"), std::string::npos);
}

TEST_F(Dialog, DeepestFormEndsOnTheLastRowInsideTheWindow) {
    program.engine.LoadTypeDefaults(7);  // JULIA-POWER: three special values
    recorder = std::make_unique<ScreenRecorder>(
        machine, std::vector<std::vector<KeyStroke>>{Typed(kKeepLimits + "\r\r\r" + kKeepColouring), {kDelKey},
                                                     Typed("s\r\r\rny"), Typed("PIC\r"), {}});
    ParameterDialog(*session);
    const Screen& shown = recorder->screens.back();
    EXPECT_EQ(Cell(shown, 2, 6, 27), "REAL       0.32500000000000");
    EXPECT_EQ(Cell(shown, 2, 7, 28), "IMAGINARY  -0.04300000000000");
    EXPECT_EQ(Cell(shown, 2, 8, 27), "POWER      2.00000000000000");
    EXPECT_NE(Cell(shown, 1, 9, 78).find("Which spezial Drawstyle ?"), std::string::npos);
    // Three special values take rows 6 to 8 and push the rest of the form down by four, so the
    // style question moves from row 14 to 18 and the angles of the Sphere style take row 19. With
    // that extra row the final question moves from 18 to 18 + 4 + 1 = 23, the last row above the
    // frame at index 24.
    EXPECT_EQ(Cell(shown, 2, 19, 21), "Xwinkel :  0.00000000");
    EXPECT_EQ(Cell(shown, 35, 19, 21), "Ywinkel :  0.00000000");
    EXPECT_EQ(Cell(shown, 2, 22, 23), "Name of the File :  PIC");
    EXPECT_NE(Cell(shown, 1, 23, 78).find("Draw Fractal now ? (Y/N)"), std::string::npos);
}

TEST_F(Dialog, AnswerYesHandsEveryValueOverAndCommitsTheScreenFormat) {
    // The two indices count differently: resolution 2 is the second menu item, 640 x 480, while
    // colour 3 counts from 0 and is the fourth, at 24 bits per pixel.
    session->state().resolutionIndex = 2;
    session->state().colourIndex = 3;
    program.engine.LoadTypeDefaults(5);  // JULIA
    program.engine.SetPosition(17, 33);
    // A field keeps its initial text until Del clears it.
    const std::string del = "\x01";
    // One entry per field in the order the form asks: iteration, bailout, xmin, xmax, ymin, ymax,
    // two special values, drawstyle, inner colour, colours used, red, green, blue, style. Then y
    // inverts, n saves nothing, and Enter at the last question counts as yes.
    std::string keys = del + "70000\r" + del + "8.5\r" + del + "-1\r" + del + "1\r" + del + "-0.75\r" + del + "0.75\r" +
                       del + "0.5\r" + del + "-0.25\r" + del + "5\r" + del + "300\r" + del + "-1\r" + del + "150\r" +
                       del + "300\r" + del + "0\r" + del + "n\r" + "y" + "n" + "\r";
    std::vector<KeyStroke> strokes;
    // Character 1 only marks where Del goes; it is swapped for kDelKey here, before the dialog
    // sees it.
    for (const KeyStroke& k : Typed(keys)) strokes.push_back(k.ascii == 1 ? kDelKey : k);
    recorder = std::make_unique<ScreenRecorder>(machine, std::vector<std::vector<KeyStroke>>{strokes});
    EXPECT_TRUE(ParameterDialog(*session));
    const FractalParams& p = params();
    EXPECT_EQ(p.maxIteration, 70000 % 65536);
    EXPECT_EQ(p.bailout, 8.5L);
    EXPECT_EQ(p.xmin, -1.0L);
    EXPECT_EQ(p.xmax, 1.0L);
    EXPECT_EQ(p.ymin, -0.75L);
    EXPECT_EQ(p.ymax, 0.75L);
    EXPECT_EQ(p.specialValues[0], 0.5L);
    EXPECT_EQ(p.specialValues[1], -0.25L);
    EXPECT_EQ(p.drawStyle, 5);
    EXPECT_EQ(p.innerColor, 300 % 256);
    EXPECT_EQ(p.colorsUsed, -1);
    // The cut to 8 bits comes before the limit of 100: 150 survives the cut and is limited, while
    // 300 becomes 300 - 256 = 44, which is already below it.
    EXPECT_EQ(p.percentRed, 100);  // 150 is limited to 100
    EXPECT_EQ(p.percentGreen, 44);  // 300 in 8 bits
    EXPECT_EQ(p.percentBlue, 0);
    EXPECT_EQ(p.renderStyle, kRenderNormal);
    EXPECT_EQ(p.invers, 1);
    EXPECT_EQ(session->state().saveName, "");
    EXPECT_EQ(p.windowX1, 0);
    EXPECT_EQ(p.windowY1, 0);
    EXPECT_EQ(p.windowX2, 639);
    EXPECT_EQ(p.windowY2, 479);
    EXPECT_EQ(p.resolutionIndex, 2);
    EXPECT_EQ(p.bitsPerPixel, 24);
    EXPECT_EQ(p.posx, 0);
    EXPECT_EQ(p.posy, 0);
    EXPECT_FALSE(session->windows.inputValues.isOpen());
}

// The answers fall into two groups. The numbers of the form, here iteration and xmin, reach the
// engine only after a yes, while style, angles, invert flag and file name are stored although the
// last answer is n.
TEST_F(Dialog, AnswerNoKeepsTheNumbersButNotStyleAnglesInvertFlagAndName) {
    session->state().saveName = "OLD";
    program.engine.SetPosition(17, 33);
    const FractalParams before = params();
    const Screen menu = Lines();
    std::vector<KeyStroke> keys = {kDelKey};
    // 99 replaces the iteration limit, and Enter keeps the other five limits and the colouring.
    // The keys after that choose Sphere, type 30 and 45 for the angles, invert with y, ask for a
    // save under NEW and refuse to draw.
    for (const KeyStroke& k : Typed("99\r\r\r\r\r\r" + kKeepColouring)) keys.push_back(k);
    keys.push_back(kDelKey);
    for (const KeyStroke& k : Typed("s\r")) keys.push_back(k);
    keys.push_back(kDelKey);
    for (const KeyStroke& k : Typed("30\r")) keys.push_back(k);
    keys.push_back(kDelKey);
    for (const KeyStroke& k : Typed("45\ryyNEW\rn")) keys.push_back(k);
    recorder = std::make_unique<ScreenRecorder>(machine, std::vector<std::vector<KeyStroke>>{keys});
    EXPECT_FALSE(ParameterDialog(*session));
    const FractalParams& p = params();
    EXPECT_EQ(p.maxIteration, before.maxIteration);
    EXPECT_EQ(p.xmin, before.xmin);
    // The position goes back to 0 only with a yes; a refused dialog leaves a partly drawn picture
    // where it stood.
    EXPECT_EQ(p.posx, 17);
    EXPECT_EQ(p.posy, 33);
    EXPECT_EQ(p.renderStyle, kRenderSphere);
    EXPECT_EQ(p.Xwinkel, 30.0L);
    EXPECT_EQ(p.Ywinkel, 45.0L);
    EXPECT_EQ(p.invers, 1);
    EXPECT_EQ(session->state().saveName, "NEW");
    // Back on the main screen, the values rewritten.
    EXPECT_EQ(ScreenText(machine, ValuesColumn(2), ValuesRow(20), 15), "X-Axis       : ");
}

TEST_F(Dialog, FieldsLeftAsTheyStandKeepTheirExactValues) {
    // Values finer than the form's decimals show: the corners of a view
    // 1e-15 wide, a bailout, JULIA's two special values, the sphere's
    // angles. Enter on every number, the Sphere style, then "draw now".
    FractalEngine& engine = program.engine;
    engine.LoadTypeDefaults(5);
    // Both x corners print as -0.74364388703715 at 14 decimals. If Enter read the shown text back,
    // xmin and xmax would become equal and the view would have no width.
    engine.SetCorners(-0.7436438870371513L, 0.1318259042053001L, -0.7436438870371503L, 0.1318259042053007L);
    engine.SetBailout(4.00000000123L);
    engine.SetSpecialValues(0.32500000000000001234L, -0.043000000000000000567L, 0, 0);
    engine.params.Xwinkel = 30.0000000001234L;
    engine.params.Ywinkel = -1e-12L;
    const FractalParams before = params();
    recorder = std::make_unique<ScreenRecorder>(
        machine, std::vector<std::vector<KeyStroke>>{Typed(kKeepLimits + "\r\r" + kKeepColouring), {kDelKey},
                                                     Typed("s\r\r"), Typed("\rnny")});
    ASSERT_TRUE(ParameterDialog(*session));
    const FractalParams& p = params();
    // Compared exactly, without tolerance: a field taken with Enter must not change even in its
    // last bit.
    EXPECT_EQ(p.xmin, before.xmin);
    EXPECT_EQ(p.xmax, before.xmax);
    EXPECT_EQ(p.ymin, before.ymin);
    EXPECT_EQ(p.ymax, before.ymax);
    EXPECT_EQ(p.bailout, before.bailout);
    EXPECT_EQ(p.specialValues, before.specialValues);
    EXPECT_EQ(p.Xwinkel, before.Xwinkel);
    EXPECT_EQ(p.Ywinkel, before.Ywinkel);
    // The texts are those the values always showed.
    const Screen& shown = recorder->screens.at(1);
    EXPECT_EQ(Cell(shown, 35, 1, 17), "Bailout :  4.0000");
    EXPECT_EQ(Cell(shown, 2, 3, 26), "xmin  :  -0.74364388703715");
    EXPECT_EQ(Cell(shown, 35, 3, 26), "xmax  :  -0.74364388703715");
    EXPECT_EQ(Cell(shown, 2, 4, 25), "ymin  :  0.13182590420530");
    EXPECT_EQ(Cell(shown, 35, 4, 25), "ymax  :  0.13182590420530");
    EXPECT_EQ(Cell(shown, 2, 6, 27), "REAL       0.32500000000000");
    // The third batch ends with Enter on Xwinkel, so this screen is recorded while the dialog
    // waits at Ywinkel with both angles shown.
    const Screen& angles = recorder->screens.at(3);
    EXPECT_EQ(Cell(angles, 2, 18, 22), "Xwinkel :  30.00000000");
    EXPECT_EQ(Cell(angles, 35, 18, 22), "Ywinkel :  -0.00000000");
}

TEST_F(Dialog, TypedEntriesAreConvertedAtFullPrecision) {
    // Beside a kept field: a corner one digit off the shown text, one in
    // exponent form, one with more decimals than the form shows.
    FractalEngine& engine = program.engine;
    engine.SetCorners(-0.7436438870371513L, 0.1318259042053001L, -0.7436438870371503L, 0.1318259042053007L);
    const FractalParams before = params();
    // Enter keeps iteration and bailout; the loop then fills xmin, xmax and ymin in the order
    // asked, and the Enter after it keeps ymax.
    std::vector<KeyStroke> keys = Typed("\r\r");
    for (const char* typed : {"-0.74364388703716\r", "1e-17\r", "0.1318259042053003\r"}) {
        keys.push_back(kDelKey);
        for (const KeyStroke& k : Typed(typed)) keys.push_back(k);
    }
    for (const KeyStroke& k : Typed("\r" + kKeepColouring + "\rnny")) keys.push_back(k);
    recorder = std::make_unique<ScreenRecorder>(machine, std::vector<std::vector<KeyStroke>>{keys});
    ASSERT_TRUE(ParameterDialog(*session));
    const FractalParams& p = params();
    EXPECT_EQ(p.xmin, -0.74364388703716L);
    // With the form's 14 decimals this would show as zero, so the equality holds only if the typed
    // text itself is converted.
    EXPECT_EQ(p.xmax, 1e-17L);
    EXPECT_EQ(p.ymin, 0.1318259042053003L);
    EXPECT_EQ(p.ymax, before.ymax);
}

TEST_F(Dialog, InvalidEntriesAreAskedAgainFromTheInitialText) {
    // Each refused entry is followed by Enter on the field's initial text,
    // which is then taken: had the second try started from the refused
    // text, it would be refused again and the keys would run out.
    struct Case {
        const char* name;
        std::string keys;
    };
    const std::string del = "\x01";
    // The substr calls drop the Enters a case has already spent. For the bailout, the second
    // limit, the first Enter keeps the iteration, the refused entry and its retry deal with the
    // bailout, and substr(2) leaves four Enters for the corners. The drawstyle is checked after
    // the cut to 8 bits: 262 - 256 = 6 is refused just as 6 is.
    const Case cases[] = {
        {"iteration with a letter", "x\r\r" + kKeepLimits.substr(1) + kKeepColouring + "\r\rn\r"},
        {"bailout 1e5000", "\r" + del + "1e5000\r\r" + kKeepLimits.substr(2) + kKeepColouring + "\r\rn\r"},
        {"corner NaN", "\r\r" + del + "nan\r\r" + kKeepLimits.substr(3) + kKeepColouring + "\r\rn\r"},
        {"drawstyle 6", kKeepLimits + del + "6\r\r" + kKeepColouring.substr(1) + "\r\rn\r"},
        {"drawstyle 262 (6 in 8 bits)", kKeepLimits + del + "262\r\r" + kKeepColouring.substr(1) + "\r\rn\r"},
        {"style word Fast", kKeepLimits + kKeepColouring + del + "Fast\r\r\rn\r"},
        {"style letter X", kKeepLimits + kKeepColouring + del + "X\r\r\rn\r"},
        {"empty file name", kKeepLimits + kKeepColouring + "\r\ry\r" + "A\rn"},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case, since the cases ending in Enter hand their values to the
        // engine.
        program.engine.LoadTypeDefaults(1);
        std::vector<KeyStroke> strokes;
        for (const KeyStroke& k : Typed(c.keys)) strokes.push_back(k.ascii == 1 ? kDelKey : k);
        ScreenRecorder keys(machine, {strokes});
        ParameterDialog(*session);
        // Together these two checks show that the dialog used exactly the keys given: it neither
        // went on asking after the last one nor returned with some left.
        EXPECT_FALSE(InputExhausted(machine) && ReadFoundNothing(machine)) << c.name;
        EXPECT_TRUE(machine.input.keys.empty()) << c.name;
        EXPECT_EQ(params().maxIteration, 50) << c.name;
        EXPECT_EQ(params().renderStyle, kRenderFast) << c.name;
    }
    // Left by the last case: the empty name was refused, A was taken on the second try and kept
    // despite the n at the end.
    EXPECT_EQ(session->state().saveName, "A");
}

TEST_F(Dialog, TypeOutsideTheCatalogueShowsNoSpecialValues) {
    program.engine.params.fractalType = 99;  // as a foreign parameter file may hold
    recorder = std::make_unique<ScreenRecorder>(
        machine, std::vector<std::vector<KeyStroke>>{Typed(kKeepLimits + kKeepColouring + "\rnn"), {}});
    ParameterDialog(*session);
    EXPECT_NE(Cell(recorder->screens.at(1), 1, 5, 78).find("Which spezial Drawstyle ?"), std::string::npos);
}

TEST(CommitScreenFormat, WindowPositionAndModeOfTheMenuChoice) {
    FractalEngine engine;
    ShellState state;
    state.resolutionIndex = 5;
    // Colour index 1, counted from 0, is the second colour item: 32768 colours, 2 to the 15th,
    // hence the 15 bits below.
    state.colourIndex = 1;
    engine.SetPosition(5, 6);
    CommitScreenFormat(engine, state);
    EXPECT_EQ(engine.params.windowX2, 1279);
    EXPECT_EQ(engine.params.windowY2, 1023);
    EXPECT_EQ(engine.params.resolutionIndex, 5);
    EXPECT_EQ(engine.params.bitsPerPixel, 15);
    EXPECT_EQ(engine.params.posx, 0);
    EXPECT_EQ(engine.params.posy, 0);
}

}  // namespace
}  // namespace vessantor::test
