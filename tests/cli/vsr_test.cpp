/*
 * Runs vsr commands inside the test process through RunVsr and checks the exit status, both output
 * streams and the bytes left on disk. VsrTest gives each test a scratch directory of its own, with
 * raw file access beside loading and saving through the engine, so a record can be judged without
 * relying on what vsr prints. ShownFields takes the output of show apart, which lets a test
 * compare single values or feed them back to set. The tests go from creating and changing records
 * to exact file names, errors and the escaping of control bytes.
 */
#include "cli/vsr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "engine/engine.hpp"
#include "engine/param_file.hpp"
#include "engine/params.hpp"
#include "host/utf8.hpp"

namespace vessantor::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Result {
    int status;
    std::string out;
    std::string err;
};

class VsrTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vsr-cli-XXXXXX").string();
        // A fatal failure here keeps the test body from running. dir_ is still empty then, and
        // TearDown has nothing to remove.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports a failed clean-up here instead of throwing, and
        // the test result is not affected.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // Words are passed on unchanged: a file name must already have gone through PathOf, or it
    // would refer to the current directory.
    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        const int status = RunVsr(args, out, err);
        return {status, out.str(), err.str()};
    }
    Bytes ReadRaw(const std::string& name) const {
        // A missing file reads as empty, so a comparison with a non-empty record fails instead of
        // throwing.
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Writes whatever bytes it is given, of any length, which Save cannot do; the tests use it for
    // odd records and for files that are no records at all.
    void WriteRaw(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    FractalParams Load(const std::string& name) const {
        FractalEngine engine;
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // reported and the engine's parameters are returned all the same.
        EXPECT_EQ(LoadParams(engine, PathOf(name)), ErrorCode::NoError);
        return engine.params;
    }
    void Save(const std::string& name, const FractalParams& params) const {
        FractalEngine engine;
        engine.params = params;
        // A fatal failure leaves only this helper; the calling test goes on.
        ASSERT_EQ(SaveParams(engine, PathOf(name)), ErrorCode::NoError);
    }

    fs::path dir_;
};

// "name = value   # note" lines, in order.
std::vector<std::pair<std::string, std::string>> ShownFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Lines without this separator carry no field and are skipped.
        const auto equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        // Names are padded with blanks up to the equals sign, so the name ends at the first blank.
        std::string name = line.substr(0, line.find(' '));
        std::string value = line.substr(equals + 3);
        // Example: from "5   # note" the cut at two blanks and the hash leaves "5 ", and the next
        // line trims that to "5". Without a note the search finds nothing and the whole value
        // stays.
        value = value.substr(0, value.find("  # "));
        value = value.substr(0, value.find_last_not_of(' ') + 1);
        fields.emplace_back(name, value);
    }
    return fields;
}

std::map<std::string, std::string> ShownMap(const std::string& text) {
    // The map is for looking up single fields and loses the order of the lines. Its at() throws
    // for a field that show did not print, which fails the test.
    const auto fields = ShownFields(text);
    return {fields.begin(), fields.end()};
}

TEST_F(VsrTest, NewWritesARecordThatRendersAt320x200In256Colours) {
    const Result r = Run({"new", PathOf("J.VSR"), "julia"});
    ASSERT_EQ(r.status, kExitOk) << r.err;

    // The expected record is built with engine calls alone, so the test does not depend on how vsr
    // assembles its own.
    FractalEngine expected;
    expected.LoadTypeDefaults(5);
    expected.SetWindow(0, 0, 319, 199);
    expected.SetVideoMode(1, 8);
    // Comparing the encoded records covers all encoded fields at once and reports a difference in
    // a field not looked at below.
    EXPECT_EQ(EncodeParams(Load("J.VSR")), EncodeParams(expected.params));

    const auto shown = ShownMap(Run({"show", PathOf("J.VSR")}).out);
    EXPECT_EQ(shown.at("fractalType"), "5");
    // This value lies next to 0.325, which has no exact binary form; show prints the stored digits
    // and does not round them to the shorter number.
    EXPECT_EQ(shown.at("special1"), "0.324999999999999999989");
    EXPECT_EQ(shown.at("windowX2"), "319");
    EXPECT_EQ(shown.at("windowY2"), "199");
    EXPECT_EQ(shown.at("bitsPerPixel"), "8");
    EXPECT_EQ(shown.at("reserved2"), "zero");
}

TEST_F(VsrTest, NewTakesTypeNumbersAndAssignments) {
    ASSERT_EQ(Run({"new", PathOf("N.VSR"), "11", "maxIteration=120", "drawStyle=potential"}).status, kExitOk);
    const FractalParams p = Load("N.VSR");
    EXPECT_EQ(p.fractalType, 11);
    // No assignment names the bailout, so this is the default that came with type 11.
    EXPECT_EQ(p.bailout, 100);
    EXPECT_EQ(p.maxIteration, 120);
    EXPECT_EQ(p.drawStyle, kDrawPotential);
}

// Every settable field shown by `show` and fed back through `set` rebuilds
// the record exactly, reals to the last bit.
TEST_F(VsrTest, ShowThenSetRebuildsTheRecord) {
    FractalEngine source;
    source.LoadTypeDefaults(7);
    FractalParams& p = source.params;
    p.maxIteration = 65535;
    p.bailout = 1.0L / 3;
    // Negative zero compares equal to zero, so only the byte comparison at the end can tell that
    // the sign was kept.
    p.xmin = -0.0L;
    // The smallest subnormal, the largest finite number and an infinity are the values a
    // conversion to text and back loses most easily.
    p.ymin = std::numeric_limits<Real80>::denorm_min();
    p.xmax = std::numeric_limits<Real80>::max();
    p.ymax = -std::numeric_limits<Real80>::infinity();
    p.specialValues = {0.1L, -1e-300L, 2.5L, 12345678901234567890.0L};
    p.renderStyle = kRenderSphere;
    p.resolutionIndex = 4;
    p.bitsPerPixel = 24;
    p.invers = 1;
    p.drawStyle = kDrawRadius;
    p.percentRed = 0;
    p.percentGreen = 99;
    p.percentBlue = 100;
    p.colorsUsed = std::numeric_limits<std::int32_t>::min();
    p.innerColor = 255;
    p.windowX1 = -5;
    p.windowY1 = 7;
    p.windowX2 = std::numeric_limits<std::int32_t>::max();
    p.windowY2 = 1023;
    p.Xwinkel = 33.3L;
    p.Ywinkel = -0.01L;
    p.posx = 17;
    p.posy = -3;
    Save("SRC.VSR", p);

    const Result shown = Run({"show", PathOf("SRC.VSR")});
    ASSERT_EQ(shown.status, kExitOk);
    std::vector<std::string> args = {"set", PathOf("DST.VSR")};
    // The order of the lines matters: setting fractalType loads that type's defaults, so it has to
    // come before the fields it would overwrite. That is why the list is used here and not the
    // map.
    for (const auto& [name, value] : ShownFields(shown.out)) {
        // set refuses these fields. The byte comparison at the end still includes them, so both
        // records must hold the same values there.
        if (name.rfind("sphere", 0) == 0 || name.rfind("reserved", 0) == 0 || name == "drawStatus") continue;
        args.push_back(name + "=" + value);
    }
    // The target starts as another type with other values, so a field that set fails to carry over
    // shows up as a difference.
    ASSERT_EQ(Run({"new", PathOf("DST.VSR"), "MANDELBROT"}).status, kExitOk);
    const Result set = Run(args);
    ASSERT_EQ(set.status, kExitOk) << set.err;
    EXPECT_EQ(ReadRaw("DST.VSR"), ReadRaw("SRC.VSR"));
}

TEST_F(VsrTest, SetGoesThroughTheSetters) {
    ASSERT_EQ(Run({"new", PathOf("S.VSR"), "MANDELBROT"}).status, kExitOk);
    // 150 and 101 fit into a byte and are pulled down to 100 by the setter. 256 does not fit and
    // is refused as a usage error, as the error table further down expects.
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "percentRed=150", "percentGreen=101", "percentBlue=7",
                   "bailout=nan", "xmin=-inf", "renderStyle=S", "invers=yes"})
                  .status,
              kExitOk);
    FractalParams p = Load("S.VSR");
    EXPECT_EQ(p.percentRed, 100);
    EXPECT_EQ(p.percentGreen, 100);
    EXPECT_EQ(p.percentBlue, 7);
    // NaN is not equal to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(p.bailout));
    EXPECT_EQ(p.xmin, -std::numeric_limits<Real80>::infinity());
    EXPECT_EQ(p.ymin, -1.5L);  // the other corners stay
    EXPECT_EQ(p.renderStyle, kRenderSphere);
    EXPECT_EQ(p.invers, 1);

    // Assignments apply left to right; the type brings its own defaults.
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "xmin=5", "fractalType=JULIA"}).status, kExitOk);
    // xmin is 5 only until fractalType is applied; the JULIA defaults then put it at -2. The
    // reversed order below keeps the 5.
    EXPECT_EQ(Load("S.VSR").xmin, -2);
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "fractalType=JULIA", "xmin=5"}).status, kExitOk);
    EXPECT_EQ(Load("S.VSR").xmin, 5);

    // screen= is the dialog's commit: window and index of the row, fresh start.
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "posx=9", "bitsPerPixel=16", "screen=2"}).status, kExitOk);
    p = Load("S.VSR");
    EXPECT_EQ(p.windowX2, 639);
    EXPECT_EQ(p.windowY2, 479);
    EXPECT_EQ(p.resolutionIndex, 2);
    // The depth set earlier in the same command survives screen=, while posx, set to 9 beside it,
    // is back at 0.
    EXPECT_EQ(p.bitsPerPixel, 16);
    EXPECT_EQ(p.posx, 0);
}

TEST_F(VsrTest, SetKeepsTheBytesNoAssignmentNames) {
    Bytes odd(kParamRecordSize);
    // The pattern runs 1, 14, 27 and so on, modulo 256. As 13 is odd, no value repeats within 256
    // bytes, so a moved or rewritten byte is easy to notice.
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = static_cast<std::uint8_t>(i * 13 + 1);
    WriteRaw("ODD.VSR", odd);
    ASSERT_EQ(Run({"set", PathOf("ODD.VSR"), "maxIteration=300"}).status, kExitOk);
    Bytes expected = odd;
    // The field is stored low byte first: 300 is 0x012C, so 0x2C comes before 0x01.
    expected[param_offset::maxIteration] = 300 & 0xFF;
    expected[param_offset::maxIteration + 1] = 300 >> 8;
    EXPECT_EQ(ReadRaw("ODD.VSR"), expected);

    // Reals that print cannot carry show their bytes; reserved bytes show in hex.
    const Result shown = Run({"show", PathOf("ODD.VSR")});
    EXPECT_NE(shown.out.find("bytes "), std::string::npos);
    EXPECT_NE(ShownMap(shown.out).at("reserved1"), "zero");
}

// vsr is a Unix tool: FILE is the name exactly as given. A case-blind
// lookup would turn readme.txt into a record on "vsr new README.TXT".
TEST_F(VsrTest, ReadsAndWritesExactlyTheNameGiven) {
    // The names in this test differ only in case, so it needs a file system that tells them apart.
    WriteRaw("readme.txt", Bytes{'h', 'i'});
    ASSERT_EQ(Run({"new", PathOf("README.TXT"), "MANDELBROT"}).status, kExitOk);
    EXPECT_EQ(ReadRaw("readme.txt"), (Bytes{'h', 'i'}));
    EXPECT_EQ(Load("README.TXT").fractalType, 1);

    ASSERT_EQ(Run({"new", PathOf("pic.vsr"), "JULIA", "maxIteration=7"}).status, kExitOk);
    ASSERT_EQ(Run({"new", PathOf("PIC.VSR"), "SPIDER"}).status, kExitOk);
    // Had PIC.VSR been taken for the same file, the SPIDER record would have replaced the 7 set
    // here.
    EXPECT_EQ(Load("pic.vsr").maxIteration, 7);

    ASSERT_EQ(Run({"new", PathOf("spiral.vsr"), "JULIA"}).status, kExitOk);
    const Bytes spiral = ReadRaw("spiral.vsr");
    // Only the lower-case file exists, so both commands must fail without falling back to it, and
    // set must not create the missing one.
    EXPECT_EQ(Run({"set", PathOf("SPIRAL.VSR"), "maxIteration=99"}).status, kExitFileError);
    EXPECT_EQ(Run({"show", PathOf("SPIRAL.VSR")}).status, kExitFileError);
    EXPECT_EQ(ReadRaw("spiral.vsr"), spiral);
    EXPECT_FALSE(fs::exists(PathOf("SPIRAL.VSR")));
}

TEST_F(VsrTest, EveryErrorLeavesTheFileAsItWas) {
    // Several rows sit just outside a limit: 65536 is one more than 16 bits hold, and 2147483648
    // one more than a signed 32-bit number. The rows with new aim at the existing file as well, so
    // a bad type or assignment must be found before anything is written.
    const struct {
        std::vector<std::string> args;  // "F" stands for the file
        int status;
    } cases[] = {
        {{"set", "F", "bogus=1"}, kExitUsageError},
        {{"set", "F", "maxIteration=65536"}, kExitUsageError},
        {{"set", "F", "maxIteration=-1"}, kExitUsageError},
        {{"set", "F", "maxIteration=12abc"}, kExitUsageError},
        {{"set", "F", "maxIteration="}, kExitUsageError},
        {{"set", "F", "colorsUsed=2147483648"}, kExitUsageError},
        {{"set", "F", "bailout=1.5x"}, kExitUsageError},
        {{"set", "F", "bailout=1e99999"}, kExitUsageError},
        {{"set", "F", "bailout= 1"}, kExitUsageError},
        {{"set", "F", "percentRed=256"}, kExitUsageError},
        {{"set", "F", "drawStyle=6"}, kExitUsageError},
        {{"set", "F", "renderStyle=3"}, kExitUsageError},
        {{"set", "F", "bitsPerPixel=12"}, kExitUsageError},
        {{"set", "F", "resolutionIndex=0"}, kExitUsageError},
        {{"set", "F", "screen=6"}, kExitUsageError},
        {{"set", "F", "invers=2"}, kExitUsageError},
        {{"set", "F", "fractalType=19"}, kExitUsageError},
        {{"set", "F", "fractalType=MANDELBRO"}, kExitUsageError},
        {{"set", "F", "sphereRadius=1"}, kExitUsageError},
        {{"set", "F", "drawStatus=0"}, kExitUsageError},
        {{"set", "F", "reserved1=00"}, kExitUsageError},
        {{"set", "F", "maxIteration"}, kExitUsageError},
        {{"set", "F", "maxIteration=10", "xmin=oops"}, kExitUsageError},  // checked before writing
        {{"set", "F"}, kExitUsageError},
        {{"new", "F", "NOSUCHTYPE"}, kExitUsageError},
        {{"new", "F", "0"}, kExitUsageError},
        {{"new", "F", "JULIA", "drawStyle=9"}, kExitUsageError},
        {{"new", "F"}, kExitUsageError},
        {{"show", "F", "extra"}, kExitUsageError},
        {{"frobnicate", "F"}, kExitUsageError},
    };
    ASSERT_EQ(Run({"new", PathOf("KEEP.VSR"), "SPIDER", "maxIteration=77"}).status, kExitOk);
    const Bytes before = ReadRaw("KEEP.VSR");
    // All rows work on the same file, and its bytes are compared after each one, so the message
    // points at the command that changed it.
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (auto& a : args) {
            if (a == "F") a = PathOf("KEEP.VSR");
        }
        const Result r = Run(args);
        EXPECT_EQ(r.status, c.status) << args[0] << " " << args.back();
        EXPECT_FALSE(r.err.empty()) << args.back();
        EXPECT_EQ(ReadRaw("KEEP.VSR"), before) << args.back();
    }
}

// A file error names the file and gives the reason a Unix tool gives.
TEST_F(VsrTest, FileErrorsNameTheFileAndTheReason) {
    // One byte short of a full record.
    WriteRaw("SHORT.VSR", Bytes(499, 1));
    WriteRaw("PICTURE.PCX", Bytes(27150, 10));
    fs::create_directory(dir_ / "FOLDER");
    // The link's target lies in a directory that does not exist, so the link itself is present but
    // leads nowhere.
    fs::create_symlink(dir_ / "nowhere" / "new.sh", dir_ / "LINK.VSR");
    // An ordinary open of a FIFO waits for the other end, so vsr has to look at the kind of file
    // first, or this test would hang.
    ASSERT_EQ(::mkfifo(PathOf("PIPE.VSR").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;  // the file is the second word
        std::string reason;
    } cases[] = {
        {{"show", "MISSING.VSR"}, "No such file or directory"},
        {{"set", "MISSING.VSR", "maxIteration=5"}, "No such file or directory"},
        {{"show", "PICTURE.PCX"}, "not a parameter file: 27150 bytes, a parameter file has 500"},
        {{"set", "SHORT.VSR", "maxIteration=5"}, "not a parameter file: 499 bytes, a parameter file has 500"},
        {{"show", "FOLDER"}, "Is a directory"},
        {{"new", "FOLDER", "JULIA"}, "Is a directory"},
        {{"show", "PIPE.VSR"}, "not a parameter file: not a regular file"},
        {{"new", "PIPE.VSR", "JULIA"}, "not a regular file"},
        {{"new", "NODIR/X.VSR", "JULIA"}, "No such file or directory"},
        {{"new", "LINK.VSR", "JULIA"}, "a symbolic link to a file that does not exist"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Only the file word becomes a full path; the expected message below then contains exactly
        // that path.
        args[1] = PathOf(args[1]);
        const Result r = Run(args);
        EXPECT_EQ(r.status, kExitFileError) << args[1];
        // Compares the whole of standard error, so an extra line or a second message fails too.
        EXPECT_EQ(r.err, "vsr: " + args[1] + ": " + c.reason + "\n");
    }
    // After the failures the short file is unchanged, the missing names were not created, and the
    // link is still a link, not replaced by a record.
    EXPECT_EQ(ReadRaw("SHORT.VSR"), Bytes(499, 1));
    EXPECT_FALSE(fs::exists(PathOf("MISSING.VSR")));
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.VSR"));
}

// UTF-8 with no control character but the line ends.
bool OnlyPrintableLines(const std::string& text) {
    // The loop has no step of its own and relies on DecodeUtf8 moving the position past each
    // character.
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> code = DecodeUtf8(text, at);
        // No value means the bytes are not valid UTF-8. The ranges are the controls below 0x20,
        // where a tab counts as well, and 0x7F to 0x9F, which are DEL and the C1 controls.
        if (!code || (*code < 0x20 && *code != '\n') || (*code >= 0x7F && *code <= 0x9F)) return false;
    }
    return true;
}

// A file name or a word of the command line can hold bytes that would act on
// the terminal (clear it, fill the clipboard); every message shows them as
// \xNN instead.
TEST_F(VsrTest, MessagesEscapeWhatWouldDriveTheTerminal) {
    const std::string clearScreen = "\x1B[2J";
    const std::string clipboard = "\x1B]52;c;aGk=\x07";
    // The literal is split because a hex escape takes as many digits as follow, and the 2 would
    // become part of it.
    const std::string c1 = "\xC2\x9B" "2J";  // CSI as a UTF-8 character
    const std::string raw = "\x9B\xFF";       // not UTF-8 at all
    // The name ends with a printable non-ASCII character before the extension, to show that valid
    // text is not escaped along with the rest.
    const std::string name = PathOf(clearScreen + clipboard + c1 + raw + "\xC3\xBC.VSR");
    // The bytes arrive in turn as a file name, a directory, a type, a field name, a value, a
    // command and an option, since each of these can end up in a message.
    const std::vector<std::vector<std::string>> runs = {
        {"show", name},
        {"set", name, "maxIteration=5"},
        {"new", name + "/X.VSR", "JULIA"},
        {"new", PathOf("X.VSR"), clearScreen},
        {"new", PathOf("X.VSR"), "JULIA", c1 + "=1"},
        {"new", PathOf("X.VSR"), "JULIA", "maxIteration=" + clipboard},
        {clearScreen},
        {"--" + c1},
    };
    for (const auto& args : runs) {
        const Result r = Run(args);
        EXPECT_NE(r.status, kExitOk);
        EXPECT_TRUE(OnlyPrintableLines(r.err)) << r.err;
        // Demands an escape in the message, so leaving the offending word out altogether does not
        // pass.
        EXPECT_NE(r.err.find("\\x"), std::string::npos) << r.err;
    }
    // The C1 character is escaped byte by byte as \xC2\x9B, the two invalid bytes as \x9B\xFF, and
    // the C3 BC pair stands unescaped because it is a printable character.
    EXPECT_NE(Run({"show", name}).err.find("\\x1B[2J\\x1B]52;c;aGk=\\x07\\xC2\\x9B2J\\x9B\\xFF\xC3\xBC.VSR"), std::string::npos);
}

TEST_F(VsrTest, UsageTellsTheExitStatuses) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("Exit status: 0 ok, 1 file error"), std::string::npos);
    // Without arguments the usage text goes to standard error with a usage status; when asked for,
    // it goes to standard output with status ok.
    const Result none = Run({});
    EXPECT_EQ(none.status, kExitUsageError);
    EXPECT_NE(none.err.find("usage: vsr"), std::string::npos);
}

}  // namespace
}  // namespace vessantor::cli
