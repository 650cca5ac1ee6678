// The real program makes videos with `vessantor video`: at the movie's own
// 320 x 200 they decode (ffmpeg) to exactly the pictures of the FLI the Movie
// menu makes from the same values, at other sizes to posters; segments
// merged give the bytes of one run; faults are refused with status 2 and
// leave nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/plane_corners.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using test::ScratchDirectory;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kFrameBytes = 320 * 200 * 3;

// 21 significant digits carry the 64-bit mantissa of an x87 long double to text and back
// unchanged. The zoom test depends on this: corners rounded on the way into a record would shift
// the view and could change pixels.
std::string Real(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

// Commands run inside the fixture's own scratch directory, so the tests name their files without a
// path and one test's files cannot meet another's.
class VideoCommand : public ::testing::Test {
protected:
    // Gives the command's exit status, or -1 when the shell itself did not exit normally. The &&
    // keeps the command from running elsewhere if the change of directory fails.
    int Shell(const std::string& command) {
        const int raw = std::system(("cd '" + dir.path().string() + "' && " + command).c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    static std::string Program() { return "'" VESSANTOR_BUILD_DIR "/vessantor'"; }
    static std::string Vsr() { return "'" VESSANTOR_BUILD_DIR "/vsr'"; }

    // An ASSERT inside a helper returns from the helper alone. The test records the failure but
    // goes on with its next statement.
    void MakeRecord(const std::string& name, const std::string& fields, const std::string& type = "MANDELBROT") {
        ASSERT_EQ(Shell(Vsr() + " new " + name + ".VSR " + type + " " + fields + " >/dev/null"), 0);
    }
    // The Movie menu's movie of PIC.PCX at size 10, the form's other answers
    // in `answers`.
    void MakeMovie(const std::string& fields, const std::string& answers) {
        // The order matters: the record is written, the plain run draws it into the picture, and
        // then the keyed run opens the Movie menu on that picture.
        MakeRecord("PIC", fields);
        ASSERT_EQ(Shell(Program() + " PIC >/dev/null"), 0);
        { std::ofstream(dir.path() / "keys.txt") << "m m Enter " << answers << "\nwait 30000 x Esc\n"; }
        // The stream above was closed by its own block, so the key file is complete before the
        // program reads it. Should the keys leave the program waiting, timeout ends it with status
        // 124 and the assertion fails instead of hanging.
        ASSERT_EQ(Shell("timeout 120 " + Program() + " --headless --keys keys.txt >/dev/null 2>&1"), 0);
        ASSERT_TRUE(fs::exists(dir.path() / "MOVIE.FLI"));
    }
    // Both output files are overwritten by the next call, so Errors() tells about the latest video
    // command alone.
    int Video(const std::string& arguments) {
        return Shell("timeout 120 " + Program() + " video " + arguments + " >out.txt 2>err.txt");
    }
    std::string Errors() const {
        std::ifstream in(dir.path() / "err.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Every frame as ffmpeg decodes it, red, green, blue.
    Bytes Decode(const std::string& file) {
        // The passthrough mode hands over the frames as they are stored, with none repeated or
        // dropped to even out the rate, so the byte count can stand for the frame count.
        const std::string raw = file + ".rgb";
        EXPECT_EQ(Shell("/usr/bin/ffmpeg -y -v error -i " + file + " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 " +
                        raw),
                  0)
            << "ffmpeg could not decode " << file;
        std::ifstream in(dir.path() / raw, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The video's frames are the FLI's pictures 1..n (its ring frame aside).
    void ExpectMovieFrames(const std::string& video, int pictures) {
        const Bytes movie = Decode("MOVIE.FLI");
        const Bytes frames = Decode(video);
        // The sizes are asserted before the comparison, which would otherwise read past the end of
        // a short buffer. With 6 pictures the movie must give 7 x 192000 = 1344000 bytes and the
        // video 1152000; the movie's surplus frame is its last, so frame k of one is compared with
        // frame k of the other.
        ASSERT_EQ(movie.size(), (pictures + 1) * kFrameBytes);
        ASSERT_EQ(frames.size(), pictures * kFrameBytes);
        for (int k = 0; k < pictures; ++k)
            EXPECT_TRUE(std::equal(frames.begin() + k * kFrameBytes, frames.begin() + (k + 1) * kFrameBytes,
                                   movie.begin() + k * kFrameBytes))
                << video << ": frame " << k + 1 << " differs from the movie's";
    }
    bool Exists(const std::string& name) const { return fs::exists(dir.path() / name); }

    ScratchDirectory dir{"video-e2e"};
};

// The movie form at size 10 (its initial answer), named MOVIE (likewise).
std::string MovieForm(int pictures) {
    // Two Backspaces clear the count before the new one is typed. Of the three Enters the first
    // ends the count, and the other two pass the answers that stay as they are.
    return "Backspace Backspace \"" + std::to_string(pictures) + "\" Enter Enter Enter ";
}

TEST_F(VideoCommand, AMorphAtTheMovieSizeDecodesToTheMoviesPicturesInFfv1AndGif) {
    // The 30 typed into the form and the maxIteration of END must stay equal, as must the two
    // picture counts; otherwise the menu and the command would morph to different ends.
    MakeMovie("maxIteration=60", "m " + MovieForm(6) + "Backspace Backspace \"30\" Enter Enter");
    MakeRecord("END", "maxIteration=30");
    for (const char* codec : {"ffv1", "gif"}) {
        SCOPED_TRACE(codec);
        // The file name follows the codec's first letter: ffv1 goes to morph.mkv, gif to
        // morph.gif. Both are held against the one movie made above.
        const std::string out = std::string("morph.") + (codec[0] == 'f' ? "mkv" : "gif");
        ASSERT_EQ(Video("PIC.VSR --morph-to END.VSR --pictures 6 --size 320x200 --codec " + std::string(codec) +
                        " --output " + out),
                  0)
            << Errors();
        ExpectMovieFrames(out, 6);
    }
}

TEST_F(VideoCommand, ASphereTurnAtTheMovieSizeDecodesToTheMoviesPictures) {
    // The first angle is passed with Enter as the form offers it, the second is cleared and set to
    // 45; together they must mean the same as 360,45 below. The record needs renderStyle=1 because
    // a turn is refused for a picture without the Sphere style.
    MakeMovie("renderStyle=1", "s " + MovieForm(5) + "Enter Backspace Backspace Backspace Backspace Backspace "
                                                     "Backspace \"45\" Enter");
    ASSERT_EQ(Video("PIC.VSR --turn 360,45 --pictures 5 --size 320x200 --codec gif --output turn.gif"), 0)
        << Errors();
    ExpectMovieFrames("turn.gif", 5);
}

TEST_F(VideoCommand, AZoomAtTheMovieSizeDecodesToTheMoviesPictures) {
    // The movie's two boxes on the picture, as corners for the command: the
    // first as it starts, the second made smaller four times.
    MakeMovie("renderStyle=2", "z " + MovieForm(4) + "Enter PgUp PgUp PgUp PgUp Enter");
    FractalEngine engine;
    // A reference, so it sees the corners that SetCorners puts into the engine on the next line.
    const FractalParams& p = engine.params;
    engine.SetCorners(-2, -1.5, 1, 1.5);
    const PlaneCorners a = RectangleCorners(p, ZoomBox{5, 5, 314, 194}, 319, 199);
    // One PgUp takes 4 pixels off the width and 3 off the height, with the upper left corner
    // fixed. Four of them turn (5, 5, 314, 194) into (5, 5, 298, 182).
    const PlaneCorners b = RectangleCorners(p, ZoomBox{5, 5, 298, 182}, 319, 199);
    const auto corners = [](const PlaneCorners& c) {
        return "renderStyle=2 xmin=" + Real(c.xmin) + " ymin=" + Real(c.ymin) + " xmax=" + Real(c.xmax) +
               " ymax=" + Real(c.ymax);
    };
    MakeRecord("A", corners(a));
    MakeRecord("B", corners(b));
    ASSERT_EQ(Video("A.VSR --zoom-to B.VSR --pictures 4 --size 320x200 --codec ffv1 --output zoom.mkv"), 0)
        << Errors();
    ExpectMovieFrames("zoom.mkv", 4);
}

// At any other size the frames are posters: the smooth zoom's first frame
// is A's poster and its last B's (both with B's other values).
TEST_F(VideoCommand, ASmoothZoomBeginsWithThePosterOfOneViewAndEndsWithTheOther) {
    // A and B share maxIteration and drawStyle. The zoom draws all its frames with B's values, so
    // A's own poster could not equal the first frame if these differed.
    MakeRecord("A", "maxIteration=300 drawStyle=3");
    MakeRecord("B", "maxIteration=300 drawStyle=3 xmin=-0.75 xmax=-0.74 ymin=0.1 ymax=0.11");
    ASSERT_EQ(Video("A.VSR --smooth-zoom-to B.VSR --pictures 7 --size 96x60 --codec ffv1 --output zoom.mkv"), 0)
        << Errors();
    ASSERT_EQ(Shell(Program() + " poster A.VSR --size 96x60 --output a.png && " + Program() +
                    " poster B.VSR --size 96x60 --output b.png"),
              0);
    const std::size_t frame = 96 * 60 * 3;
    const Bytes frames = Decode("zoom.mkv"), a = Decode("a.png"), b = Decode("b.png");
    ASSERT_EQ(frames.size(), 7 * frame);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), frames.begin()));
    // The last frame is found from the end of the buffer, one frame of 96 x 60 x 3 = 17280 bytes
    // back.
    EXPECT_TRUE(std::equal(b.begin(), b.end(), frames.end() - static_cast<std::ptrdiff_t>(frame)));
    // The second frame must already differ from A, or a video that stood still at its start would
    // pass.
    EXPECT_FALSE(std::equal(a.begin(), a.end(), frames.begin() + static_cast<std::ptrdiff_t>(frame)));
}

TEST_F(VideoCommand, SegmentsMergedInAnyOrderGiveTheBytesOfOneRun) {
    MakeRecord("A", "");
    MakeRecord("B", "maxIteration=90");
    const std::string video = "A.VSR --morph-to B.VSR --pictures 10 --size 320x200 --codec ffv1";
    ASSERT_EQ(Video(video + " --output whole.mkv"), 0) << Errors();
    // The three ranges cover 1 to 10 without gap or overlap. Each file takes the first digit of
    // its range as its name, giving s1, s4 and s9, so a range here has to start with a one-digit
    // frame.
    for (const char* range : {"1:3", "4:8", "9:10"})
        ASSERT_EQ(Video(video + " --frames " + std::string(range) + " --output s" + range[0] + ".mkv"), 0) << Errors();
    ASSERT_EQ(Video("--merge --output merged.mkv s9.mkv s1.mkv s4.mkv"), 0) << Errors();
    EXPECT_EQ(Shell("cmp whole.mkv merged.mkv"), 0);

    // Each fault of a set of segments is named, and nothing is written.
    ASSERT_EQ(Video(video + " --frames 3:5 --output overlap.mkv"), 0);
    // The same frames as s4.mkv but at another rate and without the --codec option, so the range
    // fits and the video does not.
    ASSERT_EQ(Video("A.VSR --morph-to B.VSR --pictures 10 --size 320x200 --fps 25 --frames 4:8 --output other.mkv"),
              0);
    // Overlap holds frames 3 to 5 and so collides with both s1 and s4. The whole video was made
    // without --frames and therefore does not count as a segment.
    const struct {
        const char* segments;
        const char* message;
    } faults[] = {
        {"s1.mkv s9.mkv", "frames 4 to 8 are missing"},
        {"s1.mkv s4.mkv", "frames 9 to 10 are missing"},
        {"s1.mkv overlap.mkv s4.mkv s9.mkv", "in two segments"},
        {"s1.mkv other.mkv s9.mkv", "belongs to another video"},
        {"s1.mkv whole.mkv", "no segment"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.segments);
        EXPECT_EQ(Video("--merge --output bad.mkv " + std::string(fault.segments)), 2);
        EXPECT_NE(Errors().find(fault.message), std::string::npos) << Errors();
        EXPECT_FALSE(Exists("bad.mkv"));
    }
}

TEST_F(VideoCommand, FfprobeFindsTheCodecSizeFrameCountAndRateAsked) {
    MakeRecord("A", "");
    MakeRecord("B", "maxIteration=60");
    ASSERT_EQ(Video("A.VSR --morph-to B.VSR --pictures 8 --size 320x200 --fps 25 --output m.mp4"), 0) << Errors();
    // With -count_frames ffprobe decodes the stream and counts what it gets, so the 8 does not
    // come from a header.
    ASSERT_EQ(Shell("/usr/bin/ffprobe -v error -count_frames -show_entries "
                    "stream=codec_name,width,height,nb_read_frames,r_frame_rate,pix_fmt -of csv=p=0 m.mp4 > probe.txt"),
              0);
    std::ifstream in(dir.path() / "probe.txt");
    std::string probe;
    std::getline(in, probe);
    // The fields come in ffprobe's own order, not in the order asked for: the pixel format is
    // requested last but printed fourth.
    EXPECT_EQ(probe, "h264,320,200,yuv420p,25/1,8");
}

// Ctrl-C once frames are being written: status 130, the older file under the
// name as it was, no temporary file left.
TEST_F(VideoCommand, CtrlCStopsCleanlyAndLeavesTheOldFile) {
    MakeRecord("A", "");
    MakeRecord("B", "maxIteration=200");
    { std::ofstream(dir.path() / "long.mkv") << "old"; }
    // The loop waits up to 1200 x 0.05 = 60 seconds for a temporary file that is not empty, so the
    // signal arrives while frames are being written; 20000 pictures keep the run going until then.
    // A script starts its background commands with SIGINT ignored, so the program has to set its
    // own handler to be stopped here.
    const std::string script =
        Program() + " video A.VSR --morph-to B.VSR --pictures 20000 --size 320x200 --codec ffv1 --output long.mkv "
        "2>err.txt & pid=$!\n"
        "for i in $(seq 1200); do\n"
        "  f=$(ls -A | grep '^[.]vessantor-' | head -n 1)\n"
        "  [ -n \"$f\" ] && [ -s \"$f\" ] && break\n"
        "  sleep 0.05\n"
        "done\n"
        "kill -INT $pid; wait $pid; echo $? > status.txt\n";
    { std::ofstream(dir.path() / "stop.sh") << script; }
    // This is the status of the script's last echo. The program's own status is read from
    // status.txt, where 130 is 128 plus signal number 2.
    ASSERT_EQ(Shell("bash stop.sh"), 0);
    std::ifstream status(dir.path() / "status.txt");
    int code = -1;
    status >> code;
    EXPECT_EQ(code, 130) << Errors();
    EXPECT_NE(Errors().find("nothing written"), std::string::npos) << Errors();
    std::ifstream old(dir.path() / "long.mkv");
    std::string kept;
    old >> kept;
    EXPECT_EQ(kept, "old");
    // The pipeline returns grep's status, and 1 means that no name matched.
    EXPECT_EQ(Shell("ls -A | grep -q '^[.]vessantor-'"), 1);
}

TEST_F(VideoCommand, FaultsAreNamedWithStatusTwoAndLeaveNothing) {
    MakeRecord("A", "");
    MakeRecord("J", "", "JULIA");
    // This record is there for the gif row, since a 24-bit picture does not fit a palette of 256
    // colours.
    MakeRecord("T", "bitsPerPixel=24");
    const struct {
        const char* arguments;
        const char* message;
    } faults[] = {
        {"A.VSR --morph-to A.VSR --pictures 5 --size 320x", "--size"},
        {"A.VSR --morph-to A.VSR --pictures 5 --size 320x200 --codec mpeg2", "unknown codec 'mpeg2'"},
        {"A.VSR --zoom-to J.VSR --pictures 5 --size 320x200", "different types (MANDELBROT, JULIA)"},
        {"A.VSR --turn 90,0 --pictures 5 --size 320x200", "Sphere style"},
        {"A.VSR --smooth-zoom-to A.VSR --pictures 1 --size 320x200", "at least 2 pictures"},
        {"A.VSR --morph-to A.VSR --pictures 5 --size 320x200 --frames 4:6", "--frames"},
        {"A.VSR --morph-to A.VSR --zoom-to A.VSR --pictures 5 --size 320x200", "wants one of"},
        {"NONE.VSR --morph-to A.VSR --pictures 5 --size 320x200", "cannot load NONE.VSR"},
        {"T.VSR --morph-to T.VSR --pictures 5 --size 64x40 --codec gif", "gif takes frames of 256 colours"},
        {"A.VSR --morph-to A.VSR --pictures 5 --size 63x40 --codec h264", "even width and height"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.arguments);
        EXPECT_EQ(Video(fault.arguments), 2);
        EXPECT_NE(Errors().find(fault.message), std::string::npos) << Errors();
        // The first grep drops the three records and the two output files, the second looks for
        // any name that remains; 1 means none. ls -A lists hidden names too, so a forgotten
        // temporary file would show.
        EXPECT_EQ(Shell("ls -A | grep -v -e '^A.VSR$' -e '^J.VSR$' -e '^T.VSR$' -e '^out.txt$' -e '^err.txt$' | grep -q ."), 1);
    }
}

}  // namespace
}  // namespace vessantor
