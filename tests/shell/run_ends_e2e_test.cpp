// The real program ended from outside while it works: a movie stopped by a
// signal or by Ctrl-C in the terminal takes its temporary files with it and
// leaves the user's files alone; a second batch run of one name leaves the
// pair to the first, and a killed run's lock and leftovers go with the next
// run. Every wait has a deadline.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frontend/tmux_pane.hpp"
#include "shell_test_support.hpp"

namespace vessantor {
namespace {

using test::ScratchDirectory;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(60);
const std::string kProgram = VESSANTOR_BUILD_DIR "/vessantor";
const std::string kVsr = VESSANTOR_BUILD_DIR "/vsr";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitUntil(const std::function<bool()>& condition, Clock::duration deadline = kDeadline) {
    for (const auto end = Clock::now() + deadline; Clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The program's own hidden files in a folder.
std::vector<std::string> OwnFiles(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vessantor-")) names.push_back(name);
    }
    return names;
}

// The program started in `directory` with these arguments, its output in
// out.txt and err.txt there.
class Started {
public:
    Started(const fs::path& directory, const std::vector<std::string>& arguments) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    ~Started() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // The raw wait status, or -1 when the program did not end in time.
    int Wait() {
        int status = -1;
        const bool done = WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
        ended_ = done;
        return done ? status : -1;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

class RunEnds : public ::testing::Test {
protected:
    int Shell(const std::string& command) {
        const int raw = std::system(("cd '" + dir.path().string() + "' && " + command).c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // A picture pair to make movies of, and the user's files the movie
    // maker must not touch: an old movie and a file of the name the DOS
    // program used for its first picture.
    void MakeMovieSetting() {
        ASSERT_EQ(Shell("'" + kVsr + "' new PIC.VSR MANDELBROT maxIteration=200"), 0);
        ASSERT_EQ(Shell("'" + kProgram + "' PIC >/dev/null"), 0);
        std::ofstream(dir.path() / "LONG.FLI") << "old movie";
        std::ofstream(dir.path() / "1$$$$$$.$$$") << "user's file";
    }
    void ExpectUserFilesKept() {
        EXPECT_EQ(ReadText(dir.path() / "LONG.FLI"), "old movie");
        EXPECT_EQ(ReadText(dir.path() / "1$$$$$$.$$$"), "user's file");
        EXPECT_EQ(OwnFiles(dir.path()), std::vector<std::string>{});
    }
    // A morph movie of 9999 full-size pictures: it runs until stopped.
    static std::string LongMovieKeys() {
        return "m m Enter m Backspace Backspace \"9999\" Enter Enter Backspace Backspace Backspace Backspace "
               "Backspace \"LONG\" Enter Enter Enter";
    }
    // Once the movie's partial file and its first picture are there.
    bool MovieUnderWay() {
        return WaitUntil([&] { return OwnFiles(dir.path()).size() >= 2; });
    }

    ScratchDirectory dir{"run-ends"};
};

TEST_F(RunEnds, SignalsDuringAMovieLeaveNoTemporaryFiles) {
    MakeMovieSetting();
    std::ofstream(dir.path() / "keys.txt") << LongMovieKeys() << "\n";
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        Started run(dir.path(), {"--headless", "--keys", "keys.txt"});
        ASSERT_TRUE(MovieUnderWay()) << signal << ReadText(dir.path() / "err.txt");
        run.Signal(signal);
        const int status = run.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
        ExpectUserFilesKept();
    }
}

// Starts the long movie in the terminal, key by key, each once the screen
// asks for it.
void StartLongMovieInTheTerminal(test::TmuxPane& pane) {
    ASSERT_TRUE(pane.WaitForText("Differents")) << pane.LastText();
    // Keys typed while the terminal is being set up may be dropped: the
    // menu key again until its menu shows.
    bool shown = false;
    for (int tries = 0; tries < 50 && !shown; ++tries) {
        pane.Keys("m");
        shown = WaitUntil([&] {
            for (const std::string& line : pane.Lines())
                if (line.find("Make Movie File") != std::string::npos) return true;
            return false;
        }, std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(shown) << pane.LastText();
    pane.Keys("m");
    ASSERT_TRUE(pane.WaitForText("PIC.PCX")) << pane.LastText();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitForText("Which kind of movie")) << pane.LastText();
    pane.Keys("m");
    ASSERT_TRUE(pane.WaitForText("How many pictures")) << pane.LastText();
    for (const char* key : {"BSpace", "BSpace", "9", "9", "9", "9", "Enter", "Enter"}) pane.Keys(key);
    ASSERT_TRUE(pane.WaitForText("Name to save the movie file")) << pane.LastText();
    for (const char* key : {"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "L", "O", "N", "G", "Enter"})
        pane.Keys(key);
    ASSERT_TRUE(pane.WaitForText("Old Max Iteration")) << pane.LastText();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitForText("Old Bailout")) << pane.LastText();
    pane.Keys("Enter");
}

// The terminal frontend ends Ctrl-C through std::exit, past the movie
// maker's own clean-up, and a closed terminal with SIGHUP.
TEST_F(RunEnds, CtrlCAndAClosedTerminalDuringAMovieLeaveNoTemporaryFiles) {
    if (!test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    MakeMovieSetting();
    const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY '" + kProgram + "' --terminal; echo \"exit=$?\"";
    {
        test::TmuxPane pane("movie-ctrl-c", 80, 25, "xterm-256color", dir.path().string());
        pane.Run(line);
        StartLongMovieInTheTerminal(pane);
        ASSERT_TRUE(MovieUnderWay()) << pane.LastText();
        pane.Keys("C-c");
        ASSERT_TRUE(pane.WaitForText("exit=0")) << pane.LastText();
        ExpectUserFilesKept();

        pane.Run(line);
        StartLongMovieInTheTerminal(pane);
        ASSERT_TRUE(MovieUnderWay()) << pane.LastText();
    }  // the pane's terminal goes away: SIGHUP
    EXPECT_TRUE(WaitUntil([&] { return OwnFiles(dir.path()).empty(); }));
    ExpectUserFilesKept();
}

TEST_F(RunEnds, OneBatchRunAtATimePerNameAndAKilledOnesLockGoesWithTheNext) {
    // Around the cusp of the set, where orbits settle slowly: seconds of work.
    ASSERT_EQ(Shell("'" + kVsr + "' new SLOW.VSR MANDELBROT maxIteration=65000 xmin=0.24 xmax=0.26 ymin=-0.01 "
                    "ymax=0.01 windowX2=1023 windowY2=767"),
              0);
    const std::string slowValues = ReadText(dir.path() / "SLOW.VSR");
    Started first(dir.path(), {"--threads", "1", "SLOW"});
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir.path() / ".vessantor-lock-SLOW"); }));

    ASSERT_EQ(Shell("'" + kProgram + "' SLOW >second-out.txt 2>second-err.txt"), 2);
    EXPECT_EQ(ReadText(dir.path() / "second-err.txt"),
              "vessantor: another run " + std::to_string(first.pid()) +
                  " is drawing SLOW.PCX and SLOW.VSR; this one leaves them to it\n");
    EXPECT_EQ(ReadText(dir.path() / "SLOW.VSR"), slowValues);
    EXPECT_FALSE(fs::exists(dir.path() / "SLOW.PCX"));

    first.Signal(SIGKILL);
    first.Wait();
    EXPECT_EQ(OwnFiles(dir.path()), std::vector<std::string>{".vessantor-lock-SLOW"});
    ASSERT_EQ(Shell("'" + kVsr + "' set SLOW.VSR maxIteration=20 >/dev/null"), 0);
    ASSERT_EQ(Shell("'" + kProgram + "' SLOW >/dev/null"), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "SLOW.PCX"));
    EXPECT_EQ(OwnFiles(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vessantor
