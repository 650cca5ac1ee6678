#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/param_file.hpp"
#include "platform/keyboard.hpp"
#include "host/pair_commit.hpp"
#include "shell/batch_render.hpp"

namespace vessantor {
namespace {

namespace fs = std::filesystem;

TEST(BatchBaseName, NamePartOfTheArgument) {
    struct Case { const char* argument; const char* base; };
    const Case cases[] = {
        {"C:\\PICS\\SPIRAL.PCX", "SPIRAL"}, {"SPIRAL", "SPIRAL"}, {"pics/spiral.vsr", "spiral"},
        {"A:NAME.X.Y", "NAME"}, {"LONGERNAME12.VSR", "LONGERNA"}, {"dir.d/x", "x"}, {".VSR", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchBaseName(c.argument), c.base) << c.argument;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test works in a directory of its own, as the batch render always uses
// the current directory.
class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("vessantor-batch-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // A small MANDELBROT parameter file for a 320 x 200, 8-bit picture.
    void WriteParams(const std::string& name, std::uint8_t bits = 8, std::int32_t x2 = 319, std::int32_t y2 = 199,
                     std::uint16_t limit = 40) {
        FractalEngine engine;
        engine.SetVideoMode(1, bits);
        engine.SetWindow(0, 0, x2, y2);
        engine.SetMaxIteration(limit);
        engine.SetPosition(17, 33);  // a fresh run ignores it
        ASSERT_EQ(SaveParams(engine, name), ErrorCode::NoError);
    }

    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    Outcome Run(std::vector<std::string> arguments, const std::string& keys = "", unsigned threads = 2) {
        Machine machine;
        HostOptions options;
        options.arguments = std::move(arguments);
        options.threads = threads;
        Program program(machine, options);
        StartUp(program);
        PushText(machine, keys.c_str());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = RunBatch(program);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        lastPosy_ = program.engine.params.posy;
        return {status, out, err};
    }

    fs::path previous_;
    fs::path dir_;
    std::int32_t lastPosy_ = 0;
};

TEST_F(BatchRun, MissingParameterFile) {
    const Outcome o = Run({"SPIRAL"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Sorry but .VSR FILE is not availabe !");
}

TEST_F(BatchRun, DemoSwitchFirstIsTheName) {
    WriteParams("SPIRAL.VSR");
    const Outcome o = Run({"/DEMO", "SPIRAL"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Sorry but .VSR FILE is not availabe !");
}

TEST_F(BatchRun, UnloadableParameterFile) {
    std::ofstream("BAD.VSR", std::ios::binary) << std::string(499, 'x');
    const Outcome o = Run({"BAD"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Sorry there was an error while loading .VSR FILE !\n");
}

TEST_F(BatchRun, FreshRunSavesPictureAndFinalPosition) {
    WriteParams("spiral.vsr");  // a user's lower-case file is found as SPIRAL.VSR
    const Outcome o = Run({"C:\\PICS\\SPIRAL.PCX"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists("SPIRAL.PCX"));
    EXPECT_EQ(lastPosy_, 200);
    FractalEngine saved;
    ASSERT_EQ(LoadParams(saved, "SPIRAL.VSR"), ErrorCode::NoError);
    EXPECT_EQ(saved.params.posx, 0);
    EXPECT_EQ(saved.params.posy, 200);
}

TEST_F(BatchRun, DemoSavesNothing) {
    WriteParams("SPIRAL.VSR");
    const auto before = ReadAll("SPIRAL.VSR");
    const Outcome o = Run({"SPIRAL", "/demo"});
    EXPECT_EQ(o.status, 0);
    EXPECT_FALSE(fs::exists("SPIRAL.PCX"));
    EXPECT_EQ(ReadAll("SPIRAL.VSR"), before);
}

// An Esc stops the drawing after a row; the partial picture and its resume
// position are saved, and further runs finish the same picture that one
// uninterrupted run draws. The view is one where a resume row placed by
// multiplication instead of the pass's own subtractions changes pixels.
TEST_F(BatchRun, InterruptedRunResumesToTheSamePicture) {
    const auto writeParams = [this](const std::string& name, std::uint8_t bits) {
        WriteParams(name, bits, 319, 199, 1000);
        FractalEngine engine;
        ASSERT_EQ(LoadParams(engine, name), ErrorCode::NoError);
        engine.SetCorners(-0.747L, 0.108L, -0.742L, 0.1111L);
        ASSERT_EQ(SaveParams(engine, name), ErrorCode::NoError);
    };
    for (std::uint8_t bits : {8, 24}) {
        writeParams("WHOLE.VSR", bits);
        ASSERT_EQ(Run({"WHOLE"}).status, 0);
        const auto whole = ReadAll("WHOLE.PCX");

        writeParams("PART.VSR", bits);
        ASSERT_EQ(Run({"PART"}, "\x1b", 3).status, 0);
        EXPECT_EQ(lastPosy_, 1);
        FractalEngine partial;
        ASSERT_EQ(LoadParams(partial, "PART.VSR"), ErrorCode::NoError);
        EXPECT_EQ(partial.params.posy, 1);

        // Other keys are consumed a poll each: the Esc comes after row 42.
        ASSERT_EQ(Run({"PART"}, std::string(41, 'x') + "\x1b", 4).status, 0);
        EXPECT_EQ(lastPosy_, 43);

        ASSERT_EQ(Run({"PART"}, "", 1).status, 0);
        EXPECT_EQ(lastPosy_, 200);
        EXPECT_EQ(ReadAll("PART.PCX"), whole) << int(bits);
        // A run after the drawing is complete draws nothing and saves the same.
        ASSERT_EQ(Run({"PART"}).status, 0);
        EXPECT_EQ(ReadAll("PART.PCX"), whole);
        fs::remove("WHOLE.PCX");
        fs::remove("PART.PCX");
    }
}

TEST_F(BatchRun, FailuresAfterLoadingAreReported) {
    // No mode holds a 5000 x 5000 window.
    WriteParams("HUGE.VSR", 8, 4999, 4999);
    const Outcome mode = Run({"HUGE"});
    EXPECT_EQ(mode.status, 2);
    EXPECT_NE(mode.err.find("This VESA mode will not supported by hardware"), std::string::npos) << mode.err;
    EXPECT_FALSE(fs::exists("HUGE.PCX"));

    // A picture that is not ours.
    WriteParams("ALIEN.VSR");
    std::ofstream("ALIEN.PCX", std::ios::binary) << std::string(300, '\x07');
    const auto before = ReadAll("ALIEN.VSR");
    const Outcome alien = Run({"ALIEN"});
    EXPECT_EQ(alien.status, 2);
    EXPECT_NE(alien.err.find("Not an original PCX File"), std::string::npos) << alien.err;
    EXPECT_EQ(ReadAll("ALIEN.VSR"), before);
}

// The name comes from the command line; a C1 control (CSI, as UTF-8 or as a
// raw byte) in it must reach the terminal as text, not act on it.
TEST_F(BatchRun, MessagesEscapeTheName) {
    const struct {
        std::string base;
        std::string shown;
    } cases[] = {{"\xC2\x9B" "2J", "\\xC2\\x9B2J"}, {"A\x9B" "B", "A\\x9BB"}};
    for (const auto& c : cases) {
        WriteParams(c.base + ".VSR");
        fs::create_directory(c.base + ".PCX");  // no file, so a fresh drawing whose save fails
        const Outcome failed = Run({c.base});
        EXPECT_EQ(failed.status, 2);
        EXPECT_EQ(failed.err, "vessantor: cannot save " + c.shown + ".PCX: Error at disk access\n");
    }
}

// A save through a link that leads nowhere would create a file wherever the
// link points.
TEST_F(BatchRun, NoSaveThroughADanglingLink) {
    WriteParams("LINKED.VSR");
    fs::create_directory("home");
    fs::create_symlink("home/new.sh", "LINKED.PCX");
    const Outcome failed = Run({"LINKED"});
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "vessantor: cannot save LINKED.PCX: Error at disk access\n");
    EXPECT_TRUE(fs::is_empty("home"));
}

// A partial picture resumed with values of another window or depth would be
// finished wrong; both files stay as they were.
TEST_F(BatchRun, PictureOfOtherValuesIsNotResumed) {
    struct Case { std::uint8_t bits; std::int32_t x2; std::int32_t y2; const char* picture; const char* values; };
    const Case cases[] = {
        {24, 319, 199, "in 256 colours", "in 24 bits"},
        {8, 639, 479, "to 319,199 in 256 colours", "to 639,479 in 8 bits"},
    };
    for (const Case& c : cases) {
        WriteParams("PART.VSR");
        ASSERT_EQ(Run({"PART"}, "\x1b").status, 0);
        WriteParams("PART.VSR", c.bits, c.x2, c.y2);
        const auto picture = ReadAll("PART.PCX");
        const auto values = ReadAll("PART.VSR");
        const Outcome o = Run({"PART"});
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("PART.PCX does not fit PART.VSR"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.picture), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.values), std::string::npos) << o.err;
        EXPECT_EQ(ReadAll("PART.PCX"), picture);
        EXPECT_EQ(ReadAll("PART.VSR"), values);
        fs::remove("PART.PCX");
    }
}

// Another run holds the pair: this one draws nothing and saves nothing; a
// demo run, which saves nothing, may still look at it.
TEST_F(BatchRun, PairHeldByAnotherRunIsLeftToIt) {
    WriteParams("SPIRAL.VSR");
    const auto values = ReadAll("SPIRAL.VSR");
    const PairLock other("SPIRAL");
    ASSERT_TRUE(other.Held());
    const Outcome o = Run({"spiral"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "vessantor: another run " + std::to_string(::getpid()) +
                         " is drawing spiral.PCX and spiral.VSR; this one leaves them to it\n");
    EXPECT_EQ(ReadAll("SPIRAL.VSR"), values);
    EXPECT_FALSE(fs::exists("SPIRAL.PCX"));
    EXPECT_EQ(Run({"SPIRAL", "/DEMO"}).status, 0);
}

TEST_F(BatchRun, PngBesideThePicture) {
    WriteParams("SPIRAL.VSR");
    Machine machine;
    HostOptions options;
    options.arguments = {"SPIRAL"};
    options.writePng = true;
    Program program(machine, options);
    StartUp(program);
    EXPECT_EQ(RunBatch(program), 0);
    const auto png = ReadAll("SPIRAL.PNG");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
}

}  // namespace
}  // namespace vessantor
