// The program's temporary files: gone after every orderly end, and after a
// kill gone with the next save in their folder, but never while their run
// lives and never a file of another name.
#include "host/own_temporaries.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace vessantor {
namespace {

namespace fs = std::filesystem;

class OwnTemporariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vs_temps_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file made as the program makes one, by this process.
    std::string MakeOwn() const {
        std::string path = OwnTemporaryPattern(dir_.string());
        const int fd = ::mkstemp(path.data());
        EXPECT_GE(fd, 0);
        ::close(fd);
        return path;
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(OwnTemporariesTest, LeftoversAreTheFilesOfRunsThatAreGone) {
    const std::string dead = std::to_string(DeadProcess());
    const std::string parent = std::to_string(::getppid());
    const std::string own = fs::path(MakeOwn()).filename().string();
    struct Case { std::string name; bool leftover; };
    const Case cases[] = {
        {own, false},
        {".vessantor-" + dead + "-5-Ab12Cd", true},
        // A live process with that id, started at another time: the id was
        // given again after the run that made the file ended.
        {".vessantor-" + parent + "-999999999999-Ab12Cd", true},
        {".vessantor-Ab12Cd", false},  // no run named: cannot be told
        {".vessantor-pending-PIC.PCX", false},
        {".vessantor-lock-PIC", false},
        {".vessantor-pair-PIC", false},
        {".vessantor-" + dead + "-5-Ab12", false},
        {".vessantor-" + dead + "-x-Ab12Cd", false},
        {"vessantor-" + dead + "-5-Ab12Cd", false},
        {"1$$$$$$.$$$", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLeftoverOfDeadRun(c.name), c.leftover) << c.name;
}

TEST_F(OwnTemporariesTest, SweepRemovesOnlyDeadRunsFiles) {
    const std::string dead = ".vessantor-" + std::to_string(DeadProcess()) + "-5-Ab12Cd";
    const std::string own = fs::path(MakeOwn()).filename().string();
    std::ofstream(dir_ / dead) << "left";
    std::ofstream(dir_ / "PIC.PCX") << "user";
    const std::string deadFolder = ".vessantor-" + std::to_string(DeadProcess()) + "-5-Zz99Yy";
    fs::create_directory(dir_ / deadFolder);
    RemoveDeadRunsTemporaries(dir_.string());
    EXPECT_EQ(Entries(), (std::set<std::string>{own, "PIC.PCX", deadFolder}));
}

// Each way a run ends on its own takes its registered files with it; the
// status stays what that end gives.
TEST_F(OwnTemporariesTest, OrderlyEndsRemoveRegisteredFiles) {
    enum class End { Exit, Signal };
    struct Case { End end; int signal; };
    const Case cases[] = {
        {End::Exit, 0}, {End::Signal, SIGTERM}, {End::Signal, SIGHUP}, {End::Signal, SIGINT}, {End::Signal, SIGQUIT},
    };
    for (const Case& c : cases) {
        const std::string path = MakeOwn();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};  // SIGQUIT's core would be no help here
            ::setrlimit(RLIMIT_CORE, &noCore);
            InstallTemporaryCleanup();
            RegisterTemporary(path);
            if (c.end == End::Signal) ::raise(c.signal);
            std::exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.end == End::Exit) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal;
        }
        EXPECT_FALSE(fs::exists(path)) << c.signal;
    }
}

}  // namespace
}  // namespace vessantor
