// Drawing from the menu, end to end: the real program on key scripts, its
// pictures and parameter files compared with what the batch render makes of
// the same values.
#include <cstring>

#include "engine/params.hpp"
#include "program_run.hpp"

namespace vessantor::test {
namespace {

using Drawing = ProgramRun;

// Through every field of the dialog for MANDELBROT: iteration limit 40,
// colouring Decomp, the Normal style, no inversion, saved as NAME; then
// "draw now". A key typed while the picture is drawn would stop it, so the
// picture mode's keys wait until the drawing is done (a blocking read ends
// the wait).
std::string DialogKeys(const std::string& name) {
    return "f d\n"
           "Del \"40\" Enter  Enter Enter Enter Enter Enter\n"
           "Del \"2\" Enter  Enter Enter  Enter Enter Enter\n"
           "Del \"N\" Enter  n  y \"" + name + "\" Enter\n"
           "Enter\n";
}
constexpr const char* kAfterDrawing = "wait 1000000 ";

std::int32_t PosY(const std::string& vsr) {
    std::int32_t y = 0;
    std::memcpy(&y, vsr.data() + param_offset::posy, sizeof y);
    return y;
}

TEST_F(Drawing, ThroughTheDialogSavedByNameAndWithSAsTheBatchDrawsIt) {
    const RunResult r = Run(DialogKeys("PIC") + kAfterDrawing + "S Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string picture = File("PIC.PCX");
    const std::string values = File("PIC.VSR");
    ASSERT_EQ(values.size(), 500u);
    EXPECT_EQ(static_cast<unsigned char>(values[param_offset::maxIteration]), 40);
    EXPECT_EQ(values[param_offset::drawStyle], 2);
    EXPECT_EQ(values[param_offset::renderStyle], kRenderNormal);
    EXPECT_EQ(File("QUMVA001.PCX"), picture);
    EXPECT_EQ(File("QUMVA001.VSR"), values);
    // Back at the menu: the drawing's time and resume position.
    EXPECT_TRUE(Shows(r, "Max Iteration: 40"));

    // The batch render of the same values draws the same picture.
    { std::ofstream(dir.path() / "FRESH.VSR", std::ios::binary) << values; }
    ASSERT_EQ(Execute("FRESH").status, 0);
    EXPECT_EQ(File("FRESH.PCX"), picture);

    // Loaded and saved again with S: the same pair.
    ASSERT_EQ(Run("w l Enter " + std::string(kAfterDrawing) + "S Esc Esc").status, 0);
    EXPECT_EQ(File("QUMVA002.PCX"), picture);
    EXPECT_EQ(File("QUMVA002.VSR"), values);
}

TEST_F(Drawing, InterruptedThenDrawnToEndIsWhatTheBatchResumeMakes) {
    // Esc at about row 40; the picture mode's Esc; Draw to End; S.
    const RunResult r =
        Run(DialogKeys("PART") + "wait 40 Esc\nEsc\nf e " + kAfterDrawing + "S Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::int32_t stopped = PosY(File("PART.VSR"));
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 199);
    const std::string finished = File("QUMVA001.PCX");
    ASSERT_FALSE(finished.empty());
    ASSERT_NE(File("PART.PCX"), finished);

    ASSERT_EQ(Execute("PART").status, 0);
    EXPECT_EQ(File("PART.PCX"), finished);
    EXPECT_EQ(File("PART.VSR"), File("QUMVA001.VSR"));
}

TEST_F(Drawing, ValuesSavedAndLoadedAgain) {
    // JULIA's values saved; MANDELBROT's defaults (chosen in the list's
    // fourth row); JULIA's again from the file.
    const RunResult r = Run("f c Right Right Enter  w s \"VALS\" Enter  f c Down Down Down Enter  w v Enter  Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(File("VALS.VSR").size(), 500u);
    EXPECT_TRUE(Shows(r, "Fractal Typ  : JULIA "));
    EXPECT_TRUE(Shows(r, "REAL      0.3250000000000000"));
}

TEST_F(Drawing, ChangeDirThenDrawSavesInTheNewDirectory) {
    fs::create_directory(dir.path() / "PICS");
    const RunResult r = Run("d c Right Right Enter " + DialogKeys("HERE") + kAfterDrawing + "Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / "PICS" / "HERE.PCX"));
    EXPECT_FALSE(fs::exists(dir.path() / "HERE.PCX"));
}

}  // namespace
}  // namespace vessantor::test
