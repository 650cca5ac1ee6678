#include "frontend/terminal_guard.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/own_temporaries.hpp"

namespace vessantor::terminal_guard {

namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kResetCapacity = 512;

volatile std::sig_atomic_t gArmed = 0;
volatile std::sig_atomic_t gInterrupts = 0;
volatile std::sig_atomic_t gContinued = 0;
int gFd = -1;
termios gSaved{};
char gReset[kResetCapacity];
std::size_t gResetLength = 0;
struct sigaction gPrevious[NSIG];
bool gExitHookSet = false;

void WriteAll(const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(gFd, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

void EndBySignal(int signal) {
    if (DeferEndingSignal(signal)) return;
    // The code the signal interrupted may still look at errno before the
    // signal raised again here ends the process.
    const int interruptedErrno = errno;
    RestoreNow();
    RemoveRegisteredTemporaries();
    std::signal(signal, SIG_DFL);
    // Blocked while this handler runs; it ends the process on return.
    std::raise(signal);
    errno = interruptedErrno;
}

void OnEndingSignal(int signal) { EndBySignal(signal); }

void OnFatalSignal(int signal, siginfo_t* info, void*) {
    RestoreNow();
    // The handler that was there before takes over, so the crash is reported
    // as it would have been: a fault of the processor happens again on
    // return, a signal sent (kill, raise, abort) is sent again.
    sigaction(signal, &gPrevious[signal], nullptr);
    if (info == nullptr || info->si_code <= 0) std::raise(signal);
}

void OnInterrupt(int signal) {
    if (gInterrupts > 0) {
        EndBySignal(signal);
        return;
    }
    gInterrupts = 1;
}

void OnContinue(int) { gContinued = 1; }

// No SA_RESTART: a wait for input returns, so a request is taken at once.
void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &gPrevious[signal]);
}

void InstallWithInfo(int signal, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &gPrevious[signal]);
}

void PutBack(int signal) { sigaction(signal, &gPrevious[signal], nullptr); }

void AllSignals(void (*each)(int)) {
    for (int s : kEndingSignals) each(s);
    for (int s : kFatalSignals) each(s);
    each(SIGINT);
    each(SIGCONT);
}

void RestoreAtExit() { RestoreNow(); }

}  // namespace

bool Arm(int fd) {
    if (gArmed) Disarm();
    if (::tcgetattr(fd, &gSaved) != 0) return false;
    gFd = fd;
    gResetLength = 0;
    gInterrupts = 0;
    gContinued = 0;
    for (int s : kEndingSignals) Install(s, OnEndingSignal);
    for (int s : kFatalSignals) InstallWithInfo(s, OnFatalSignal);
    Install(SIGINT, OnInterrupt);
    Install(SIGCONT, OnContinue);
    if (!gExitHookSet) gExitHookSet = std::atexit(RestoreAtExit) == 0;
    gArmed = 1;
    return true;
}

void SetResetSequence(const std::string& bytes) {
    // Written while nothing reads it: the handlers only read it once armed.
    const std::size_t length = std::min(bytes.size(), kResetCapacity);
    std::memcpy(gReset, bytes.data(), length);
    gResetLength = length;
}

void RestoreNow() {
    if (!gArmed) return;
    gArmed = 0;
    WriteAll(gReset, gResetLength);
    ::tcsetattr(gFd, TCSAFLUSH, &gSaved);
}

void Disarm() {
    if (!gArmed) return;
    gArmed = 0;
    AllSignals(PutBack);
}

bool TakeInterrupt() {
    if (gInterrupts == 0) return false;
    gInterrupts = 0;
    return true;
}

bool TakeContinued() {
    if (gContinued == 0) return false;
    gContinued = 0;
    return true;
}

}  // namespace vessantor::terminal_guard
