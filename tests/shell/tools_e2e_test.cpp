// The picture tools from the menu, end to end: the zoom box by keys and by
// the mouse, and a colour map made in the editor, chosen and loaded in the
// picture mode.
#include <cstdio>
#include <cstdlib>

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

Real80 Same(Real80 value) { return value; }
// A corner that went through the dialog's field: 14 digits after the point.
Real80 ThroughTheDialog(Real80 value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14Lf", value);
    return std::strtold(text, nullptr);
}

// The corners that show the rectangle of a 320 x 200 picture of `p`.
void ExpectCorners(const FractalParams& zoomed, const FractalParams& p, int x1, int y1, int x2, int y2,
                   Real80 (*shown)(Real80) = Same) {
    const Real80 dx = (p.xmax - p.xmin) / 319;
    const Real80 dy = (p.ymax - p.ymin) / 199;
    EXPECT_EQ(zoomed.xmin, shown(p.xmin + dx * x1));
    EXPECT_EQ(zoomed.xmax, shown(p.xmin + dx * x2));
    EXPECT_EQ(zoomed.ymin, shown(p.ymax - dy * y2));
    EXPECT_EQ(zoomed.ymax, shown(p.ymax - dy * y1));
}

TEST_F(Tools, ZoomWithTheKeysThenDrawTheRegion) {
    // The first box (5, 5, 314, 194) two right, one down, one size smaller:
    // (7, 6, 312, 192).
    const RunResult r = Run(DrawKeys("WHOLE") + "z Right Right Down PgUp Enter\n" + DrawKeys("PART") + "Esc Esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const FractalParams whole = Values(File("WHOLE.VSR"));
    const FractalParams part = Values(File("PART.VSR"));
    ExpectCorners(part, whole, 7, 6, 312, 192, ThroughTheDialog);
    { std::ofstream(dir.path() / "AGAIN.VSR", std::ios::binary) << File("PART.VSR"); }
    ASSERT_EQ(Execute("AGAIN").status, 0);
    EXPECT_EQ(File("AGAIN.PCX"), File("PART.PCX"));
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
