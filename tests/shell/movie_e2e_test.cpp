// The real program makes a movie of each kind from a picture pair through
// the Movie menu and plays it; ffmpeg decodes each to the pictures the batch
// render draws for the same values, index for index and palette for palette.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "shell/plane_corners.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using test::ScratchDirectory;
namespace fs = std::filesystem;

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr const char* kPython = "/usr/bin/python3";

// Picture pairs come from the batch render. Frame i of the movie (ffmpeg's f00i.png) shows E<i>.PCX in the frame
// window x1..x2, y1..y2 and colour 0 elsewhere; the ring frame
// after the last shows the first again.
constexpr const char* kCompareFrames = R"(
import sys, glob
from PIL import Image
x1, y1, x2, y2, count = (int(a) for a in sys.argv[1:6])
frames = sorted(glob.glob('f*.png'))
if len(frames) != count + 1: sys.exit('%d frames for %d pictures' % (len(frames), count))
for i, name in enumerate(frames):
    frame = Image.open(name)
    if frame.mode != 'P': sys.exit(name + ' is no palette picture')
    expected = Image.open('E%d.PCX' % (i % count + 1))
    inside = frame.crop((x1, y1, x2 + 1, y2 + 1)).tobytes()
    if inside != expected.crop((0, 0, x2 - x1 + 1, y2 - y1 + 1)).tobytes(): sys.exit(name + ': wrong picture')
    # PCX keeps the 6-bit DAC values times 4, ffmpeg widens them to 8 bits.
    dac = [v >> 2 for v in expected.getpalette()[:768]]
    if frame.getpalette()[:768] != [v << 2 | v >> 4 for v in dac]: sys.exit(name + ': wrong palette')
    outside = list(frame.tobytes())
    for y in range(y1, y2 + 1): outside[y * 320 + x1:y * 320 + x2 + 1] = [0] * (x2 - x1 + 1)
    if any(outside): sys.exit(name + ': drawn outside the frame window')
)";

class MovieMenu : public ::testing::Test {
protected:
    int Shell(const std::string& command) {
        const int raw = std::system(("cd '" + dir.path().string() + "' && " + command).c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    static std::string Program() { return "'" VESSANTOR_BUILD_DIR "/vessantor'"; }
    static std::string Vsr() { return "'" VESSANTOR_BUILD_DIR "/vsr'"; }

    // A picture pair drawn by the batch render.
    void MakePicture(const std::string& name, const std::string& fields) {
        ASSERT_EQ(Shell(Vsr() + " new " + name + ".VSR MANDELBROT " + fields), 0);
        ASSERT_EQ(Shell(Program() + " " + name + " >/dev/null"), 0);
    }
    // E<k>.PCX: the picture NAME.VSR gives with the fields changed and the
    // frame window set, drawn from the start.
    void MakeExpected(int k, const std::string& from, const std::string& fields) {
        const std::string name = "E" + std::to_string(k);
        ASSERT_EQ(Shell("cp " + from + ".VSR " + name + ".VSR && " + Vsr() + " set " + name +
                        ".VSR posx=0 posy=0 windowX1=80 windowY1=50 windowX2=240 windowY2=150 " + fields),
                  0);
        ASSERT_EQ(Shell(Program() + " " + name + " >/dev/null"), 0);
    }
    int RunKeys(const std::string& script, const std::string& options = "") {
        { std::ofstream(dir.path() / "keys.txt") << script << "\n"; }
        return Shell("timeout 120 " + Program() + " " + options +
                     " --headless --keys keys.txt --screen-dump dump.txt >out.txt 2>err.txt");
    }
    // Decodes the movie with ffmpeg and compares its frames (size-5 window).
    void ExpectFrames(const std::string& movie, int pictures) {
        ASSERT_EQ(Shell(std::string(kFfmpeg) + " -v error -i " + movie + " -fps_mode passthrough f%03d.png"), 0)
            << "ffmpeg could not decode " << movie;
        { std::ofstream(dir.path() / "compare.py") << kCompareFrames; }
        EXPECT_EQ(Shell(std::string(kPython) + " compare.py 80 50 240 150 " + std::to_string(pictures)), 0);
    }
    bool Exists(const std::string& name) const { return fs::exists(dir.path() / name); }

    ScratchDirectory dir{"movie-e2e"};
};

// Fields of the movie form: the number of pictures, size 5, the name.
std::string MovieForm(int pictures, const std::string& name) {
    return "Backspace Backspace \"" + std::to_string(pictures) + "\" Enter Backspace Backspace \"5\" Enter " +
           "Backspace Backspace Backspace Backspace Backspace \"" + name + "\" Enter ";
}

TEST_F(MovieMenu, MorphMovieOfTheIterationLimitThenPlayIt) {
    MakePicture("PIC", "");
    // 50 down to 40 in five pictures: 50, 48, 46, 44, 42; the bailout stays.
    const std::string keys = "m m Enter m " + MovieForm(5, "MORPH") +
                             "Backspace Backspace \"40\" Enter Enter\nwait 3000 x\n"
                             "m l Enter wait 10 x Esc";
    ASSERT_EQ(RunKeys(keys), 0);
    for (int k = 1; k <= 5; ++k) MakeExpected(k, "PIC", "maxIteration=" + std::to_string(52 - 2 * k));
    ExpectFrames("MORPH.FLI", 5);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".vessantor-")) << entry.path();
}

TEST_F(MovieMenu, SphereMovieTurnsAroundTheXAxis) {
    MakePicture("SPH", "renderStyle=1");
    const std::string keys = "m m Enter s " + MovieForm(4, "SPHERE") +
                             "Enter Backspace Backspace Backspace Backspace Backspace Backspace \"0\" Enter\n"
                             "wait 3000 x Esc";
    ASSERT_EQ(RunKeys(keys), 0);
    // Steps of 360 / 4 degrees from the angle the drawing raised 0 to.
    long double angle = 0.01L;
    for (int k = 1; k <= 4; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "%.21Lg", angle);
        MakeExpected(k, "SPH", std::string("Xwinkel=") + text);
        angle = angle + 90.0L;
    }
    ExpectFrames("SPHERE.FLI", 4);
}

std::string Real(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

TEST_F(MovieMenu, ZoomMovieFromTwoBoxesOnThePicture) {
    MakePicture("ZOOM", "");
    // The first box as it starts, the second made smaller ten times.
    ASSERT_EQ(RunKeys("m m Enter z " + MovieForm(3, "ZOOM") +
                      "Enter PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp PgUp Enter\nwait 3000 x Esc"),
              0);
    FractalEngine engine;
    const FractalParams& p = engine.params;
    engine.SetCorners(-2, -1.5, 1, 1.5);
    const PlaneCorners a = RectangleCorners(p, ZoomBox{5, 5, 314, 194}, 319, 199);
    const PlaneCorners b = RectangleCorners(p, ZoomBox{5, 5, 274, 164}, 319, 199);
    const long double n = 3;
    PlaneCorners c = a;
    for (int k = 1; k <= 3; ++k) {
        MakeExpected(k, "ZOOM", "xmin=" + Real(c.xmin) + " ymin=" + Real(c.ymin) + " xmax=" + Real(c.xmax) +
                                    " ymax=" + Real(c.ymax));
        c = {c.xmin + (b.xmin - a.xmin) / n, c.ymin + (b.ymin - a.ymin) / n, c.xmax + (b.xmax - a.xmax) / n,
             c.ymax + (b.ymax - a.ymax) / n};
    }
    ExpectFrames("ZOOM.FLI", 3);
}

// On more than one thread the pictures are drawn ahead on idle cores; the
// movie must not change by a byte.
TEST_F(MovieMenu, PicturesDrawnAheadOnAllCoresGiveTheBytesOfOneThread) {
    const struct {
        const char* name;
        const char* picture;
        std::string keys;
    } movies[] = {
        {"morph", "maxIteration=200",
         "m m Enter m " + MovieForm(12, "MOVIE") + "Backspace Backspace Backspace \"40\" Enter Enter\n"},
        {"sphere", "renderStyle=1", "m m Enter s " + MovieForm(9, "MOVIE") + "Enter Enter\n"},
        {"fast zoom", "renderStyle=2", "m m Enter z " + MovieForm(7, "MOVIE") + "Enter PgUp PgUp PgUp PgUp Enter\n"},
    };
    for (const auto& movie : movies) {
        SCOPED_TRACE(movie.name);
        ASSERT_EQ(Shell("rm -f *.PCX *.VSR *.FLI"), 0);
        MakePicture("PIC", movie.picture);
        const std::string keys = movie.keys + "wait 30000 x Esc";
        ASSERT_EQ(RunKeys(keys, "--threads 1"), 0);
        ASSERT_EQ(Shell("mv MOVIE.FLI ONE.FLI"), 0);
        // All cores, and 4 threads: with more pictures than threads the
        // first pictures are drawn whole on one thread each and the last
        // ones on the pool's workers.
        for (const char* threads : {"", "--threads 4"}) {
            SCOPED_TRACE(threads);
            ASSERT_EQ(RunKeys(keys, threads), 0);
            EXPECT_EQ(Shell("cmp -s ONE.FLI MOVIE.FLI"), 0);
            EXPECT_FALSE(Exists("1$$$$$$.$$$"));
        }
    }
}

TEST_F(MovieMenu, AMovieThatCannotBeWrittenShowsTheDiskError) {
    MakePicture("PIC", "");
    ASSERT_EQ(Shell("mkdir MOVIE.FLI"), 0);
    ASSERT_EQ(RunKeys("m m Enter m " + MovieForm(2, "MOVIE") + "Enter Enter"), 3);  // waits at the error box
    std::ifstream dump(dir.path() / "dump.txt");
    const std::string screen((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    EXPECT_NE(screen.find("Error at disk access"), std::string::npos) << screen;
}

}  // namespace
}  // namespace vessantor
