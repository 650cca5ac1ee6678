// The picture tools from the menu, end to end: the zoom box by keys and by
// the mouse, and a colour map made in the editor, chosen and loaded in the
// picture mode.
#include <fstream>

#include "engine/engine.hpp"
#include "engine/params.hpp"
#include "program_run.hpp"

namespace vessantor::test {
namespace {

using Tools = ProgramRun;

// MANDELBROT through the dialog as it stands but the Normal style, saved as
// NAME; the picture mode's keys wait until the drawing is done.
std::string DrawKeys(const std::string& name) {
    return "f d  Enter Enter Enter Enter Enter Enter  Enter Enter Enter  Enter Enter Enter\n"
           "Del \"N\" Enter  n  y \"" + name + "\" Enter  Enter\n"
           "wait 1000000 ";
}

FractalParams Values(const std::string& bytes) {
    ParamBytes record{};
    EXPECT_EQ(bytes.size(), record.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return DecodeParams(record);
}

// The corners that show the rectangle of a 320 x 200 picture of `p`.
void ExpectCorners(const FractalParams& zoomed, const FractalParams& p, int x1, int y1, int x2, int y2) {
    const Real80 dx = (p.xmax - p.xmin) / 319;
    const Real80 dy = (p.ymax - p.ymin) / 199;
    EXPECT_EQ(zoomed.xmin, p.xmin + dx * x1);
    EXPECT_EQ(zoomed.xmax, p.xmin + dx * x2);
    EXPECT_EQ(zoomed.ymin, p.ymax - dy * y2);
    EXPECT_EQ(zoomed.ymax, p.ymax - dy * y1);
}

void ExpectSameCorners(const FractalParams& a, const FractalParams& b) {
    EXPECT_EQ(a.xmin, b.xmin);
    EXPECT_EQ(a.xmax, b.xmax);
    EXPECT_EQ(a.ymin, b.ymin);
    EXPECT_EQ(a.ymax, b.ymax);
}

// The zoom box two right, one down, one size smaller than the first box
// (5, 5, 314, 194): (7, 6, 312, 192).
constexpr const char* kSmallerBox = "z Right Right Down PgUp Enter\n";

TEST_F(Tools, ZoomWithTheKeysThenDrawTheRegion) {
    // The corners the box gave pass the dialog as they are, not as the
    // dialog's 14 decimals show them.
    const RunResult r = Run(DrawKeys("WHOLE") + kSmallerBox + DrawKeys("PART") + "Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const FractalParams whole = Values(File("WHOLE.VSR"));
    const FractalParams part = Values(File("PART.VSR"));
    ExpectCorners(part, whole, 7, 6, 312, 192);
    { std::ofstream(dir.path() / "AGAIN.VSR", std::ios::binary) << File("PART.VSR"); }
    ASSERT_EQ(Execute("AGAIN").status, 0);
    EXPECT_EQ(File("AGAIN.PCX"), File("PART.PCX"));
}

TEST_F(Tools, DeepZoomKeepsWhatTheBoxComputed) {
    // A view 1e-15 wide, far below what 14 decimals show, loaded with Load
    // only Values and drawn through the dialog; a box on it, the values
    // saved as the box left them; the dialog passed with Enter once more.
    FractalEngine deep;
    const Real80 xmin = -0.7436438870371513L;
    const Real80 ymin = 0.1318259042053001L;
    deep.SetCorners(xmin, ymin, xmin + 1e-15L, ymin + 0.625e-15L);
    const ParamBytes record = EncodeParams(deep.params);
    std::ofstream(dir.path() / "DEEP.VSR", std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    const RunResult r = Run("w v Enter\n" + DrawKeys("WHOLE") + kSmallerBox + "w s \"BOX\" Enter\n" +
                            DrawKeys("PART") + "Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const FractalParams whole = Values(File("WHOLE.VSR"));
    ExpectSameCorners(whole, deep.params);
    const FractalParams box = Values(File("BOX.VSR"));
    ExpectCorners(box, whole, 7, 6, 312, 192);
    ExpectSameCorners(Values(File("PART.VSR")), box);
}

TEST_F(Tools, ZoomWithTheMouse) {
    // Twenty sizes smaller (5, 5, 234, 134), then moved with its corner to
    // the pointer; Enter takes it. The values are saved to look at them.
    // Back at the menu the mouse reaches the whole bar again: a click on
    // End (column 69, beyond the picture's 320 pixels) and End of Program.
    std::string shrink;
    for (int i = 0; i < 20; ++i) shrink += "PgUp ";
    const RunResult r = Run(DrawKeys("WHOLE") + "z " + shrink +
                            "mouse 50 40 Enter\nw s \"MOUSE\" Enter  cell 69 1 click Down Enter");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(kFarewell), std::string::npos) << r.out;
    ExpectCorners(Values(File("MOUSE.VSR")), Values(File("WHOLE.VSR")), 50, 40, 279, 169);
}

TEST_F(Tools, ColourMapMadeInTheEditorIsLoadedInThePictureMode) {
    // A new map: the grey ramp, saved; chosen as the active map; L on a
    // drawing and S: the saved picture carries the map.
    const RunResult r =
        Run("w c y \"GREY\" Enter 7 S Esc\nw a Enter\n" + DrawKeys("PIC") + "L S Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string map = File("GREY.PAL");
    ASSERT_EQ(map.size(), 768u);
    for (int i : {1, 8, 128, 255}) EXPECT_EQ(map[i * 3], static_cast<char>(i / 4)) << i;
    EXPECT_EQ(map[7 * 3], 42);  // the editor's frame colour
    const std::string picture = File("QUMVA001.PCX");
    ASSERT_GT(picture.size(), 769u);
    const std::string trailer = picture.substr(picture.size() - 768);
    for (std::size_t i = 0; i < 768; ++i)
        ASSERT_EQ(static_cast<unsigned char>(trailer[i]), static_cast<unsigned char>(map[i]) * 4) << i;
    // The picture named in the dialog was saved before L.
    EXPECT_NE(File("PIC.PCX").substr(File("PIC.PCX").size() - 768), trailer);
}

}  // namespace
}  // namespace vessantor::test
