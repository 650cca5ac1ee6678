// The terminal frontend on a pseudo-terminal: what it reads from the keys
// and the mouse the terminal reports, what it shows on terminals of any
// size, and that the terminal comes back as it was whichever way the
// program ends. Every wait has a deadline.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/terminal_frontend.hpp"
#include "platform/bios_video.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace vessantor {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(20);

// A pseudo-terminal whose output a thread keeps reading, so that the
// frontend never blocks on a full buffer.
class Pty {
public:
    Pty(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty failed";
        reader_ = std::thread([this] { ReadLoop(); });
    }
    ~Pty() {
        stop_ = true;
        reader_.join();
        ::close(slave_);
        ::close(master_);
    }

    int slave() const { return slave_; }
    void Type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void Resize(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }
    std::string Output() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    void ForgetOutput() {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.clear();
    }
    bool WaitForOutput(const std::string& text) {
        for (const auto end = Clock::now() + kDeadline; Clock::now() < end;) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    void ReadLoop() {
        char buffer[4096];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got <= 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            output_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

// The terminal type the frontend and the picture detection both see.
class TermVariable {
public:
    explicit TermVariable(const char* term) {
        const char* old = std::getenv("TERM");
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv("TERM", term, 1);
        // They would override the size the terminal reports.
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
    }
    ~TermVariable() {
        if (had_) ::setenv("TERM", old_.c_str(), 1);
        else ::unsetenv("TERM");
    }

private:
    bool had_ = false;
    std::string old_;
};

class TerminalOnPty : public ::testing::Test {
protected:
    void Open(int columns, int rows) {
        pty = std::make_unique<Pty>(columns, rows);
        InitInputServices(machine);
        std::string error;
        frontend = TerminalFrontend::Open(machine, FrontendOptions{}, TerminalStreams{pty->slave(), pty->slave()}, error);
        ASSERT_TRUE(frontend) << error;
        machine.input.host = frontend.get();
    }
    void TearDown() override {
        machine.input.host = nullptr;
        if (frontend) frontend->Close();
        frontend.reset();
        pty.reset();
    }
    // Polls as a program does until `done` holds.
    bool PollUntil(const std::function<bool()>& done) {
        for (const auto end = Clock::now() + kDeadline; Clock::now() < end;) {
            if (done()) return true;
            KeyAvailable(machine);
            MouseButtons(machine);
        }
        return done();
    }
    std::string TakeKeys() {
        std::string out;
        for (const KeyStroke& s : machine.input.keys) {
            char text[16];
            std::snprintf(text, sizeof text, "%02X/%02X ", s.ascii, s.scan);
            out += text;
        }
        FlushKeys(machine);
        return out;
    }

    TermVariable term{"xterm-256color"};
    Machine machine;
    std::unique_ptr<Pty> pty;
    std::unique_ptr<TerminalFrontend> frontend;
};

TEST_F(TerminalOnPty, KeysArriveAsPcStrokesAndAPasteStopsAtTheBuffer) {
    Open(80, 25);
    // Ctrl+Left, Alt+F5, Alt+x, a sequence no key sends, q.
    pty->Type("\x1b[1;5D\x1b[15;3~\x1bx\x1b[77;7~q");
    ASSERT_TRUE(PollUntil([&] { return machine.input.keys.size() >= 4; }));
    EXPECT_EQ(TakeKeys(), "E0/73 00/6C 00/2D 71/10 ");
    // Esc alone, once its short wait for a sequence is over.
    pty->Type("\x1b");
    ASSERT_TRUE(PollUntil([&] { return !machine.input.keys.empty(); }));
    EXPECT_EQ(TakeKeys(), "1B/01 ");
    pty->Type("\x1bOP\x1b[24~\x1b[A");
    ASSERT_TRUE(PollUntil([&] { return machine.input.keys.size() >= 3; }));
    EXPECT_EQ(TakeKeys(), "00/3B 00/86 E0/48 ");

    pty->Type(std::string(1000, 'a'));
    ASSERT_TRUE(PollUntil([&] { return machine.input.keys.size() >= kKeyBufferStrokes; }));
    for (int i = 0; i < 100; ++i) KeyAvailable(machine);
    EXPECT_EQ(machine.input.keys.size(), kKeyBufferStrokes);
}

TEST_F(TerminalOnPty, MouseReportsGiveDriverCoordinatesAndButtons) {
    Open(80, 25);
    // A press of the left button on column 12, row 3 (1-based), then its release.
    pty->Type("\x1b[<0;12;3M");
    ASSERT_TRUE(PollUntil([&] { return (machine.input.mouse.buttons & mouse_button::kLeft) != 0; }));
    EXPECT_EQ(MouseX(machine) / 8 + 1, 12);
    EXPECT_EQ(MouseY(machine) / 8 + 1, 3);
    pty->Type("\x1b[<0;12;3m\x1b[<2;70;20M");
    ASSERT_TRUE(PollUntil([&] { return (machine.input.mouse.buttons & mouse_button::kRight) != 0; }));
    EXPECT_EQ(machine.input.mouse.buttons & mouse_button::kLeft, 0);
    EXPECT_EQ(MouseX(machine) / 8 + 1, 70);
    EXPECT_EQ(MouseY(machine) / 8 + 1, 20);
    // The wheel: button 4 away from the user, 5 towards, where the pointer is.
    pty->Type("\x1b[<64;30;7M\x1b[<64;30;7M\x1b[<65;30;7M\x1b[<64;30;7M");
    int turned = 0;
    ASSERT_TRUE(PollUntil([&] {
        turned += MouseWheel(machine);  // what the poll's button read reported
        return turned == -2;
    })) << turned;
    EXPECT_EQ(MouseX(machine) / 8 + 1, 30);
}

TEST_F(TerminalOnPty, TheTextScreenIsDrawnAndOnlyChangesFollow) {
    Open(100, 30);
    TextScreen& text = machine.video.text;
    const std::string hello = "Hello";
    for (std::size_t i = 0; i < hello.size(); ++i) {
        text.Char(static_cast<int>(10 + i), 5) = static_cast<std::uint8_t>(hello[i]);
        text.Attr(static_cast<int>(10 + i), 5) = 0x1F;
    }
    text.Char(1, 2) = 201;  // a double frame corner
    frontend->Present();
    ASSERT_TRUE(pty->WaitForOutput("Hello"));
    EXPECT_NE(pty->Output().find("\xe2\x95\x94"), std::string::npos);  // U+2554
    pty->ForgetOutput();
    text.Char(12, 5) = 'L';
    frontend->Present();
    ASSERT_TRUE(pty->WaitForOutput("L"));
    EXPECT_EQ(pty->Output().find("Hello"), std::string::npos);
    EXPECT_LT(pty->Output().size(), 100u) << pty->Output();
}

TEST_F(TerminalOnPty, TheCursorShowsInItsShape) {
    Open(80, 25);
    // The screen starts with the BIOS's underline cursor, whose shape is the
    // last thing sent.
    ASSERT_TRUE(pty->WaitForOutput("\x1b[4 q")) << pty->Output();
    pty->ForgetOutput();
    TextScreen& text = machine.video.text;
    text.cursorStart = 0;
    text.cursorEnd = 15;
    frontend->Present();
    ASSERT_TRUE(pty->WaitForOutput("\x1b[2 q")) << pty->Output();
    text.cursorStart = 0x20;  // hidden
    frontend->Present();
    ASSERT_TRUE(pty->WaitForOutput("\x1b[?25l")) << pty->Output();
    pty->ForgetOutput();
    text.cursorStart = 6;  // the line editor's underline, 0607h
    text.cursorEnd = 7;
    frontend->Present();
    ASSERT_TRUE(pty->WaitForOutput("\x1b[4 q")) << pty->Output();
    EXPECT_NE(pty->Output().find("\x1b[?25h"), std::string::npos) << pty->Output();
}

struct SizeCase {
    int columns;
    int rows;
    const char* shown;
};

TEST_F(TerminalOnPty, SmallTerminalsAskForRoomAndTheScreenComesBackWhenResized) {
    for (const SizeCase& c : {SizeCase{40, 10, "Please enlarge the terminal to 80 x 25 ("},
                              SizeCase{40, 10, "it is 40 x 10)."},
                              SizeCase{79, 25, "Please enlarge the terminal to 80 x 25 (it is 79 x 25)."},
                              SizeCase{1, 1, "P"},
                              // No size at all: curses falls back on the description's 80 x 24.
                              SizeCase{0, 0, "(it is 80 x 24)"}}) {
        TearDown();
        Open(c.columns, c.rows);
        machine.video.text.Char(3, 3) = 'W';
        frontend->Present();
        ASSERT_TRUE(pty->WaitForOutput(c.shown)) << c.columns << " x " << c.rows << ": " << pty->Output();
    }
    pty->ForgetOutput();
    pty->Resize(80, 25);
    ::raise(SIGWINCH);
    ASSERT_TRUE(PollUntil([&] { return pty->Output().find('W') != std::string::npos; })) << pty->Output();
}

TEST_F(TerminalOnPty, AGraphicsModeIsShownInBlocksAndTheTextComesBack) {
    Open(80, 25);
    BiosSetMode(machine, 0x13);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) machine.video.memory[static_cast<std::size_t>(y) * 320 + x] = x < 160 ? 4 : 1;
    }
    pty->ForgetOutput();
    frontend->Present();
    // The default palette's red (AA0000) and blue (0000AA) as true colour.
    ASSERT_TRUE(pty->WaitForOutput("48;2;170;0;0"));
    ASSERT_TRUE(pty->WaitForOutput("48;2;0;0;170"));
    // The mouse in the picture's own pixels: the cell at column 41, row 13
    // (1-based) covers x 160..163, y 96..103 of the 320 x 200 picture.
    MouseSetRange(machine, 0, 0, 319, 199);
    pty->Type("\x1b[<35;41;13M");
    ASSERT_TRUE(PollUntil([&] { return MouseX(machine) == 162 && MouseY(machine) == 100; }))
        << MouseX(machine) << ", " << MouseY(machine);
    BiosSetMode(machine, 0x03);
    machine.video.text.Char(5, 5) = 'T';
    pty->ForgetOutput();
    frontend->Present();
    ASSERT_TRUE(pty->WaitForOutput("T"));
    EXPECT_NE(pty->Output().find("\x1b[H\x1b[2J"), std::string::npos) << "the picture is cleared away";
}

// ---- the terminal given back ---------------------------------------------

constexpr const char* kGuardCase = "VESSANTOR_GUARD_CASE";
constexpr const char* kGuardFd = "VESSANTOR_GUARD_FD";

// Run by the test below in a fresh process of its own (so that a sanitizer
// build checks its end on its own): takes the terminal on the inherited
// descriptor, then ends the way the case says, or waits to be ended.
TEST(TerminalGuardChild, Run) {
    const char* which = std::getenv(kGuardCase);
    if (which == nullptr) GTEST_SKIP() << "runs only inside the terminal guard test";
    const int fd = std::atoi(std::getenv(kGuardFd));
    const std::string name = which;
    Machine machine;
    std::string error;
    auto frontend = TerminalFrontend::Open(machine, FrontendOptions{}, TerminalStreams{fd, fd}, error);
    if (!frontend) ::_exit(90);
    machine.input.host = frontend.get();
    if (name == "crash") ::raise(SIGSEGV);
    if (name == "exit") std::exit(7);
    if (name == "stuck") {
        for (;;) ::pause();
    }
    frontend->onQuit = [&frontend] {
        frontend->Close();
        ::_exit(0);
    };
    for (;;) ReadKey(machine);
}

// The child's end, within the deadline (killed after it).
bool Reap(pid_t child, int& status) {
    for (const auto end = Clock::now() + kDeadline; Clock::now() < end;) {
        if (::waitpid(child, &status, WNOHANG) == child) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

bool HasEnded(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Ctrl-C again and again: two signals sent at once could arrive as one.
void InterruptUntilEnded(pid_t child) {
    for (const auto end = Clock::now() + kDeadline; Clock::now() < end && !HasEnded(child);) {
        ::kill(child, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

struct EndCase {
    const char* name;                // what the child does (see TerminalGuardChild)
    std::function<void(pid_t)> end;  // what the parent does to it
    bool waits;                      // the child waits for the parent's signal
};

TEST(TerminalGuard, TheTerminalComesBackWhicheverWayTheProgramEnds) {
    const std::vector<EndCase> cases = {
        {"orderly Ctrl-C", [](pid_t pid) { ::kill(pid, SIGINT); }, true},
        {"SIGTERM", [](pid_t pid) { ::kill(pid, SIGTERM); }, true},
        {"SIGHUP", [](pid_t pid) { ::kill(pid, SIGHUP); }, true},
        {"stuck", InterruptUntilEnded, true},  // Ctrl-C twice
        {"crash", [](pid_t) {}, false},
        {"exit", [](pid_t) {}, false},
    };
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const EndCase& c : cases) {
        Pty pty(80, 25);
        termios before{};
        ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
        const std::string fd = std::to_string(pty.slave());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(kGuardCase, c.name, 1);
            ::setenv(kGuardFd, fd.c_str(), 1);
            ::setenv("TERM", "xterm-256color", 1);
            // The crash is meant: its report would only look like a failure.
            if (std::string(c.name) == "crash") ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
            ::execl(self.c_str(), self.c_str(), "--gtest_filter=TerminalGuardChild.Run", static_cast<char*>(nullptr));
            ::_exit(92);
        }
        // Curses has the terminal once the alternate screen is on.
        ASSERT_TRUE(pty.WaitForOutput("\x1b[?1049h")) << c.name;
        if (c.waits) {
            // Mouse reports go on last, once everything else is set.
            ASSERT_TRUE(pty.WaitForOutput("\x1b[?1003h")) << c.name;
            termios during{};
            ::tcgetattr(pty.slave(), &during);
            EXPECT_FALSE(SameSettings(before, during)) << c.name;
        }
        c.end(child);
        int status = 0;
        ASSERT_TRUE(Reap(child, status)) << c.name;
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) < 90)) << c.name << " " << status;
        termios after{};
        ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
        EXPECT_TRUE(SameSettings(before, after)) << c.name;
        EXPECT_TRUE(pty.WaitForOutput("\x1b[?1049l")) << c.name << ": the alternate screen is left";
        EXPECT_TRUE(pty.WaitForOutput("\x1b[?1003l")) << c.name << ": mouse reports are off";
    }
}

}  // namespace
}  // namespace vessantor
