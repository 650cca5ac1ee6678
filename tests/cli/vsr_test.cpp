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
#include <vector>

#include "engine/engine.hpp"
#include "engine/param_file.hpp"
#include "engine/params.hpp"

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
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    Result Run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        const int status = RunVsr(args, out, err);
        return {status, out.str(), err.str()};
    }
    Bytes ReadRaw(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void WriteRaw(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    FractalParams Load(const std::string& name) const {
        FractalEngine engine;
        EXPECT_EQ(LoadParams(engine, PathOf(name)), ErrorCode::NoError);
        return engine.params;
    }
    void Save(const std::string& name, const FractalParams& params) const {
        FractalEngine engine;
        engine.params = params;
        ASSERT_EQ(SaveParams(engine, PathOf(name)), ErrorCode::NoError);
    }

    fs::path dir_;
};

// "name = value   # note" lines, in order.
std::vector<std::pair<std::string, std::string>> ShownFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        std::string name = line.substr(0, line.find(' '));
        std::string value = line.substr(equals + 3);
        value = value.substr(0, value.find("  # "));
        value = value.substr(0, value.find_last_not_of(' ') + 1);
        fields.emplace_back(name, value);
    }
    return fields;
}

std::map<std::string, std::string> ShownMap(const std::string& text) {
    const auto fields = ShownFields(text);
    return {fields.begin(), fields.end()};
}

TEST_F(VsrTest, NewWritesARecordThatRendersAt320x200In256Colours) {
    const Result r = Run({"new", PathOf("J.VSR"), "julia"});
    ASSERT_EQ(r.status, kExitOk) << r.err;

    FractalEngine expected;
    expected.LoadTypeDefaults(5);
    expected.SetWindow(0, 0, 319, 199);
    expected.SetVideoMode(1, 8);
    EXPECT_EQ(EncodeParams(Load("J.VSR")), EncodeParams(expected.params));

    const auto shown = ShownMap(Run({"show", PathOf("J.VSR")}).out);
    EXPECT_EQ(shown.at("fractalType"), "5");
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
    p.xmin = -0.0L;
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
    for (const auto& [name, value] : ShownFields(shown.out)) {
        if (name.rfind("sphere", 0) == 0 || name.rfind("reserved", 0) == 0 || name == "drawStatus") continue;
        args.push_back(name + "=" + value);
    }
    ASSERT_EQ(Run({"new", PathOf("DST.VSR"), "MANDELBROT"}).status, kExitOk);
    const Result set = Run(args);
    ASSERT_EQ(set.status, kExitOk) << set.err;
    EXPECT_EQ(ReadRaw("DST.VSR"), ReadRaw("SRC.VSR"));
}

TEST_F(VsrTest, SetGoesThroughTheSetters) {
    ASSERT_EQ(Run({"new", PathOf("S.VSR"), "MANDELBROT"}).status, kExitOk);
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "percentRed=150", "percentGreen=101", "percentBlue=7",
                   "bailout=nan", "xmin=-inf", "renderStyle=S", "invers=yes"})
                  .status,
              kExitOk);
    FractalParams p = Load("S.VSR");
    EXPECT_EQ(p.percentRed, 100);
    EXPECT_EQ(p.percentGreen, 100);
    EXPECT_EQ(p.percentBlue, 7);
    EXPECT_TRUE(std::isnan(p.bailout));
    EXPECT_EQ(p.xmin, -std::numeric_limits<Real80>::infinity());
    EXPECT_EQ(p.ymin, -1.5L);  // the other corners stay
    EXPECT_EQ(p.renderStyle, kRenderSphere);
    EXPECT_EQ(p.invers, 1);

    // Assignments apply left to right; the type brings its own defaults.
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "xmin=5", "fractalType=JULIA"}).status, kExitOk);
    EXPECT_EQ(Load("S.VSR").xmin, -2);
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "fractalType=JULIA", "xmin=5"}).status, kExitOk);
    EXPECT_EQ(Load("S.VSR").xmin, 5);

    // screen= is the dialog's commit: window and index of the row, fresh start.
    ASSERT_EQ(Run({"set", PathOf("S.VSR"), "posx=9", "bitsPerPixel=16", "screen=2"}).status, kExitOk);
    p = Load("S.VSR");
    EXPECT_EQ(p.windowX2, 639);
    EXPECT_EQ(p.windowY2, 479);
    EXPECT_EQ(p.resolutionIndex, 2);
    EXPECT_EQ(p.bitsPerPixel, 16);
    EXPECT_EQ(p.posx, 0);
}

TEST_F(VsrTest, SetKeepsTheBytesNoAssignmentNames) {
    Bytes odd(kParamRecordSize);
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = static_cast<std::uint8_t>(i * 13 + 1);
    WriteRaw("ODD.VSR", odd);
    ASSERT_EQ(Run({"set", PathOf("ODD.VSR"), "maxIteration=300"}).status, kExitOk);
    Bytes expected = odd;
    expected[param_offset::maxIteration] = 300 & 0xFF;
    expected[param_offset::maxIteration + 1] = 300 >> 8;
    EXPECT_EQ(ReadRaw("ODD.VSR"), expected);

    // Reals that print cannot carry show their bytes; reserved bytes show in hex.
    const Result shown = Run({"show", PathOf("ODD.VSR")});
    EXPECT_NE(shown.out.find("bytes "), std::string::npos);
    EXPECT_NE(ShownMap(shown.out).at("reserved1"), "zero");
}

TEST_F(VsrTest, FindsFilesRegardlessOfCase) {
    ASSERT_EQ(Run({"new", PathOf("spiral.vsr"), "JULIA"}).status, kExitOk);
    ASSERT_EQ(Run({"set", PathOf("SPIRAL.VSR"), "maxIteration=99"}).status, kExitOk);
    EXPECT_EQ(Load("spiral.vsr").maxIteration, 99);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"spiral.vsr"});
}

TEST_F(VsrTest, EveryErrorLeavesTheFileAsItWas) {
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

TEST_F(VsrTest, FileErrorsGiveStatusOne) {
    WriteRaw("SHORT.VSR", Bytes(499, 1));
    const Result notOwn = Run({"set", PathOf("SHORT.VSR"), "maxIteration=5"});
    EXPECT_EQ(notOwn.status, kExitFileError);
    EXPECT_NE(notOwn.err.find("Not an original PLM File"), std::string::npos);
    EXPECT_EQ(ReadRaw("SHORT.VSR"), Bytes(499, 1));

    const Result missing = Run({"set", PathOf("MISSING.VSR"), "maxIteration=5"});
    EXPECT_EQ(missing.status, kExitFileError);
    EXPECT_NE(missing.err.find("Error at disk access"), std::string::npos);
    EXPECT_FALSE(fs::exists(PathOf("MISSING.VSR")));

    EXPECT_EQ(Run({"show", PathOf("MISSING.VSR")}).status, kExitFileError);
    EXPECT_EQ(Run({"new", PathOf("NODIR/X.VSR"), "JULIA"}).status, kExitFileError);
}

TEST_F(VsrTest, UsageTellsTheExitStatuses) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("Exit status: 0 ok, 1 file error"), std::string::npos);
    const Result none = Run({});
    EXPECT_EQ(none.status, kExitUsageError);
    EXPECT_NE(none.err.find("usage: vsr"), std::string::npos);
}

}  // namespace
}  // namespace vessantor::cli
