// The poster command as users run it: the batch render's PNG at the record's
// own size, refusals that leave nothing behind, the default names, bands
// merged, Ctrl-C and the run that continues, and the memory a wide poster
// takes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/engine.hpp"
#include "engine/param_file.hpp"
#include "program_run.hpp"

namespace vessantor::test {
namespace {

// Tests put a parameter file into the directory dir, run the program there, then judge it by exit
// status, error text and the files it leaves. Execute serves where the finished result is enough.
// Start and WaitForExit serve the tests that need the process id, either to send a signal or to
// read the memory use of that one process.
class PosterRun : public ProgramRun {
protected:
    // Copies a shipped record next to the files the run will write. copy_file throws when the
    // target exists, so a test can copy each name only once.
    void Example(const std::string& name) {
        fs::copy_file(fs::path(VESSANTOR_SOURCE_DIR) / "examples" / (name + ".VSR"), dir.path() / (name + ".VSR"));
    }
    // Bare file names, sorted because directory iteration has no defined order. Callers compare
    // the whole list, so one stray or missing file fails the check.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PosterRun, AtTheRecordsOwnSizeIsTheBatchRendersPng) {
    for (const std::string name : {"SPIRAL", "SPHERE", "TRUECOL", "FILL"}) {
        Example(name);
        ASSERT_EQ(Execute("--png " + name + " /DEMO").status, 0);  // /DEMO saves nothing: no PNG yet
        ASSERT_EQ(Execute("--png " + name).status, 0);
        ASSERT_EQ(Execute("poster " + name + ".VSR --size 320x200 --output own.png").status, 0);
        EXPECT_EQ(File("own.png"), File(name + ".PNG")) << name;
    }
    // Real clients read posters of another size whole: RGB where supersampled,
    // palette indices where not.
    ASSERT_EQ(Execute("poster SPIRAL.VSR --size 123x45 --supersample 3 --output odd.png").status, 0);
    ASSERT_EQ(Execute("poster SPIRAL.VSR --size 123x45 --output odd1.png").status, 0);
    // std::system returns 0 only if every step of the && chain succeeds, so one check covers both
    // readers. The byte count is the picture unpacked to RGB: 123 * 45 * 3 = 16605.
    const int read = std::system(("cd '" + dir.path().string() +
                                  "' && /usr/bin/python3 -c \"from PIL import Image; im = Image.open('odd.png'); "
                                  "im.load(); assert im.size == (123, 45) and im.mode == 'RGB'; "
                                  "im = Image.open('odd1.png'); im.load(); assert im.size == (123, 45) and "
                                  "im.mode == 'P'\" && test \"$(/usr/bin/convert odd1.png rgb:- | wc -c)\" = 16605")
                                     .c_str());
    EXPECT_EQ(read, 0);
}

TEST_F(PosterRun, RefusalsNameWhatIsWrongAndLeaveNothing) {
    Example("SPIRAL");
    struct Case {
        const char* arguments;
        const char* named;
    };
    // Each row pairs a command with the text its error must contain. Some values sit just past a
    // limit: band 1/11 asks for more bands than the 10 rows, and 65536 is one more than the width
    // the wide poster test uses. The last row names a missing x.png, yet the clash of --merge with
    // --size is what must be reported.
    const Case cases[] = {
        {"poster SPIRAL.VSR", "--size"},
        {"poster SPIRAL.VSR --size 0x10", "--size"},
        {"poster SPIRAL.VSR --size 65536x10", "--size"},
        {"poster SPIRAL.VSR --size 10", "--size"},
        {"poster SPIRAL.VSR --size 10x10 --supersample 9", "--supersample"},
        {"poster SPIRAL.VSR --size 10x10 --supersample 0", "--supersample"},
        {"poster SPIRAL.VSR --size 10x10 --band 3/2", "--band"},
        {"poster SPIRAL.VSR --size 10x10 --band 1/11", "--band 1/11"},
        {"poster SPIRAL.VSR --size 10x10 --output no/such/dir.png", "no/such/dir.png"},
        {"poster SPIRAL.VSR --size 10x10 --nope", "--nope"},
        {"poster NOSUCH.VSR --size 10x10", "NOSUCH.VSR"},
        {"poster SPIRAL.VSR NOSUCH.VSR --size 10x10", "one parameter file"},
        {"poster --merge SPIRAL.VSR", "--output"},
        {"poster --merge --output m.png", "band files"},
        {"poster --merge --output m.png SPIRAL.VSR", "SPIRAL.VSR"},
        {"poster --merge --size 10x10 --output m.png x.png", "--merge"},
    };
    for (const Case& c : cases) {
        const RunResult r = Execute(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.arguments << ": " << r.err;
        // The captured output lies in the same directory, so it has to go before the listing. What
        // remains is then the work of the command alone.
        fs::remove(dir.path() / "out.txt");
        fs::remove(dir.path() / "err.txt");
        EXPECT_EQ(Files(), std::vector<std::string>{"SPIRAL.VSR"}) << c.arguments;
    }
}

TEST_F(PosterRun, DefaultNamesAndBandsMergedAsOneRun) {
    Example("SPHERE");
    ASSERT_EQ(Execute("poster SPHERE.VSR --size 90x61").status, 0);
    for (const char* band : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(Execute("poster SPHERE.VSR --size 90x61 --band " + std::string(band)).status, 0);
    // A band file is a PNG of its rows that viewers read as any other.
    const int read = std::system(("cd '" + dir.path().string() +
                                  "' && /usr/bin/python3 -c \"from PIL import Image; "
                                  "im = Image.open('SPHERE-2-of-3.band.png'); im.load(); assert im.size == (90, 20)\"")
                                     .c_str());
    EXPECT_EQ(read, 0);
    // The bands are given as 3, 1, 2, so the merge has to place them by what the files say and not
    // by argument order. 61 rows do not divide evenly by 3, so the bands also differ in height.
    ASSERT_EQ(Execute("poster --merge --output merged.png SPHERE-3-of-3.band.png SPHERE-1-of-3.band.png "
                      "SPHERE-2-of-3.band.png")
                  .status,
              0);
    EXPECT_EQ(File("merged.png"), File("SPHERE.png"));
}

// A disk that fills half way through the picture data (a file size limit,
// with SIGXFSZ ignored so that writes fail instead of killing): the write
// fails on the PNG writer's thread. The run says so with status 2, the old
// file stays, and nothing else is left: no temporary, no part file.
TEST_F(PosterRun, AWriteThatFailsHalfWayLeavesTheOldFileAndNothingElse) {
    Example("SPIRAL");
    constexpr int kLimitBlocks = 40;  // of 512 bytes: 20 KiB, past the header
    ASSERT_EQ(Execute("poster SPIRAL.VSR --size 700x700 --output whole.png").status, 0);
    // The limit is 40 * 512 = 20480 bytes and the whole picture must exceed four times that,
    // 81920. This leaves room for a band of half the rows to outgrow the limit too; without it a
    // case could succeed and prove nothing.
    ASSERT_GT(fs::file_size(dir.path() / "whole.png"), 4u * 512 * kLimitBlocks);
    // The merge case needs these two files as input, so they are made here, before any limit
    // applies.
    for (const char* band : {"1/2", "2/2"})
        ASSERT_EQ(Execute("poster SPIRAL.VSR --size 700x700 --band " + std::string(band)).status, 0);
    struct Case {
        const char* arguments;
        const char* output;
        const char* message;
    };
    const Case cases[] = {
        {"poster SPIRAL.VSR --size 700x700 --output out.png", "out.png", "out.png: cannot be written"},
        {"poster SPIRAL.VSR --size 350x350 --supersample 2 --output out.png", "out.png", "out.png: cannot be written"},
        {"poster SPIRAL.VSR --size 700x700 --band 1/2 --output out.png", "out.png", "out.png: cannot be written"},
        {"poster --merge --output out.png SPIRAL-1-of-2.band.png SPIRAL-2-of-2.band.png", "out.png",
         "out.png: cannot be written"},
        {"--png SPIRAL", "SPIRAL.PNG", "cannot save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        { std::ofstream(dir.path() / c.output) << "old"; }
        fs::remove(dir.path() / "out.txt");
        fs::remove(dir.path() / "err.txt");
        // Taken after the old output is in place and the captures are gone, so the list afterwards
        // must match it exactly: the old file is included and any leftover shows up as an extra
        // name.
        const std::vector<std::string> before = Files();
        // The trap and the limit are set in the shell that std::system starts, so the program
        // inherits both while the test process keeps its own settings. A hang ends through timeout
        // with status 124, which fails the check for 2.
        const std::string command = "cd '" + dir.path().string() + "' && trap '' XFSZ && ulimit -f " +
                                    std::to_string(kLimitBlocks) + " && timeout 60 '" VESSANTOR_BUILD_DIR
                                    "/vessantor' " + c.arguments + " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        // The error text has to be read before the capture files are removed for the listing.
        const std::string err = File("err.txt");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        fs::remove(dir.path() / "out.txt");
        fs::remove(dir.path() / "err.txt");
        EXPECT_EQ(File(c.output), "old");
        EXPECT_EQ(Files(), before);
        fs::remove(dir.path() / c.output);
    }
}

// Tells from Linux's /proc whether the process has installed a SIGINT handler. SigCgt is a
// hexadecimal mask in which signal n is bit n - 1: SIGINT is 2, so a mask of 0x2 shifted right by
// 1 gives 1. If the status file cannot be read, the answer is false.
bool CatchesInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// Waits for the child with a deadline; its exit status, or -1.
int WaitForExit(pid_t pid, std::chrono::seconds deadline, rusage* usage = nullptr) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    int raw = 0;
    rusage ignored{};
    while (std::chrono::steady_clock::now() < end) {
        // WNOHANG makes the call return 0 while the child still runs, so the loop can watch the
        // deadline. wait4 also reports the resources of this one child, whereas getrusage for
        // children would mix in earlier runs.
        const pid_t done = ::wait4(pid, &raw, WNOHANG, usage != nullptr ? usage : &ignored);
        // Death by a signal is reported as a shell does it, 128 plus the number, so SIGINT gives
        // 130.
        if (done == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    // The child has been killed and reaped by now. Exit statuses run from 0 to 255, so -1 cannot
    // be mistaken for one.
    return -1;
}

// Runs the program without a shell between, so the returned id is the program's own and signals
// and memory figures belong to it.
pid_t Start(const fs::path& dir, const std::vector<std::string>& arguments) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // _exit ends the child without running the exit handlers or flushing the buffers it copied
    // from the test process.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<std::string> words{VESSANTOR_BUILD_DIR "/vessantor"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must be complete before this and stay
    // unchanged until execv. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

TEST_F(PosterRun, CtrlCKeepsTheRowsAndTheSameCommandEndsWithTheSameBytes) {
    Example("SPIRAL");
    const std::vector<std::string> command{"poster", "SPIRAL.VSR", "--size", "1500x1400", "--output", "big.png"};
    const pid_t pid = Start(dir.path(), command);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A SIGINT that arrives before the handler is installed would kill the process outright, with
    // no chance to keep its rows. The wait is bounded in case the handler never appears.
    while (!CatchesInterrupt(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(pid, SIGINT);
    const int stopped = WaitForExit(pid, std::chrono::seconds(120));
    // 0 is accepted because a fast machine may finish the render before the signal takes effect.
    ASSERT_TRUE(stopped == 130 || stopped == 0) << stopped;
    if (stopped == 130) {  // the usual case: the render takes longer than the signal
        EXPECT_FALSE(fs::exists(dir.path() / "big.png"));
        EXPECT_TRUE(fs::exists(dir.path() / "big.png.resume"));
    }
    ASSERT_EQ(WaitForExit(Start(dir.path(), command), std::chrono::seconds(120)), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "big.png.part"));
    EXPECT_FALSE(fs::exists(dir.path() / "big.png.resume"));
    // The reference is rendered in one go under another name, so a seam or a lost row in the
    // continued picture shows up as a byte difference.
    ASSERT_EQ(Execute("poster SPIRAL.VSR --size 1500x1400 --output single.png").status, 0);
    EXPECT_EQ(File("big.png"), File("single.png"));
}

// A poster as wide as any can be: memory grows with the width by a few rows
// only. The view lies far outside the set, so every point costs one
// iteration and the run stays short.
TEST_F(PosterRun, AWidePosterStaysInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory is no measure of the program's own";
#endif
    FractalEngine engine;
    engine.LoadTypeDefaults(1);
    engine.SetCorners(10, 10, 11, 11);
    engine.SetVideoMode(1, 24);
    // The record is written by the test's own engine, and its name gives the poster its default
    // output, FAR.png.
    ASSERT_EQ(SaveParams(engine, (dir.path() / "FAR.VSR").string()), ErrorCode::NoError);
    rusage usage{};
    const pid_t pid = Start(dir.path(), {"poster", "FAR.VSR", "--size", "65535x2048"});
    ASSERT_EQ(WaitForExit(pid, std::chrono::seconds(300), &usage), 0);
    // Linux gives ru_maxrss in KiB, so the limit is 64 MiB. The picture has 65535 * 2048 =
    // 134215680 points, about 128 MiB at a single byte each, so a run that held it whole would
    // fail here.
    EXPECT_LE(usage.ru_maxrss, 64L * 1024) << "peak RSS in KiB";
    EXPECT_GT(fs::file_size(dir.path() / "FAR.png"), 0u);
}

}  // namespace
}  // namespace vessantor::test
