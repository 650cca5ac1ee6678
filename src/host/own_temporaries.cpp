/*
 * Names, tracks and removes the program's temporary files. Paths registered in a fixed table are
 * unlinked by the exit hook or by the handler for ending signals, while files left by a killed run
 * are recognised by the process id and start time in their names and swept from a directory. Two
 * atomics let a stretch of code postpone an ending signal, which is noted and raised again
 * afterwards. InstallTemporaryCleanup has to run before the exit hook or the handler does
 * anything.
 */
#include "host/own_temporaries.hpp"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace vessantor {

namespace {

constexpr std::string_view kPrefix = ".vessantor-";
constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Partial picture and values, their commit record, the movie and its first
// picture, a lock file: far fewer at any one time.
constexpr std::size_t kSlots = 32;

// The path sits in a fixed buffer so that a signal handler can use it without allocating. It is
// meaningful only while `used` is not 0.
struct Slot {
    std::atomic<int> used{0};
    char path[PATH_MAX];
};
// A handler may interrupt the thread in the middle of an access, and an atomic built on a lock
// could then deadlock.
static_assert(std::atomic<int>::is_always_lock_free);

Slot gSlots[kSlots];
bool gExitHookSet = false;
std::atomic<int> gDeferring{0};
std::atomic<int> gDeferredSignal{0};

// Field 22 of /proc/PID/stat: when the process started, in clock ticks
// after boot. None where /proc cannot tell.
std::optional<unsigned long long> StartTimeOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // The command name in parentheses may hold spaces and parentheses itself.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // `at` starts on the space before field 3, and each of the 19 passes moves it to the space
    // before the next field, so it ends just before field 22.
    std::size_t at = close + 1;
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at + 1);
        if (at == std::string::npos) return std::nullopt;
    }
    unsigned long long ticks = 0;
    const char* begin = text.data() + at + 1;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), ticks);
    if (error != std::errc() || end == begin) return std::nullopt;
    return ticks;
}

unsigned long long OwnStartTime() {
    // Read once and kept, so each name this run makes carries the same number; 0 stands in when
    // /proc gives none.
    static const unsigned long long ticks = StartTimeOf("self").value_or(0);
    return ticks;
}

// The digits up to the next '-', moving `text` past that '-'.
std::optional<unsigned long long> TakeNumber(std::string_view& text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number that runs to the end of the text is refused before `*end` is looked at. From
    // "412-98-ab12Cd" this takes 412 and leaves "98-ab12Cd".
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != '-')
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return value;
}

bool RunIsAlive(unsigned long long pid, unsigned long long start) {
    if (pid == static_cast<unsigned long long>(::getpid())) return start == OwnStartTime();
    // kill treats 0 as the caller's process group, and a larger number would not fit pid_t.
    if (pid == 0 || pid > static_cast<unsigned long long>(INT_MAX)) return false;
    // Only ESRCH proves the process gone; EPERM means that it exists under another user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    // The id is taken; by the run that made the file only if it started then.
    const std::optional<unsigned long long> now = StartTimeOf(std::to_string(pid));
    // With no start time to compare, the run counts as alive and its file is kept.
    return !now || *now == start;
}

void OnEndingSignal(int signal) {
    // Asked first, because the files in the table may still be needed by the work that postponed
    // the signal.
    if (DeferEndingSignal(signal)) return;
    const int interruptedErrno = errno;
    RemoveRegisteredTemporaries();
    struct sigaction fallback {};
    // With the default action back in place, the second raise ends the process by the signal
    // itself, so its parent sees the true cause.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Blocked while this handler runs; it ends the process on return.
    ::raise(signal);
    errno = interruptedErrno;
}

}  // namespace

std::string OwnTemporaryPattern(const std::string& directory) {
    return directory + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-" +
           std::to_string(OwnStartTime()) + "-XXXXXX";
}

void RegisterTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (Slot& slot : gSlots) {
        if (slot.used.load(std::memory_order_acquire) != 0) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        // Set only after the whole path is copied, so a handler that finds the slot used never
        // reads half a path.
        slot.used.store(1, std::memory_order_release);
        return;
    }
}

void UnregisterTemporary(const std::string& path) {
    for (Slot& slot : gSlots) {
        if (slot.used.load(std::memory_order_acquire) != 0 && path == slot.path) {
            slot.used.store(0, std::memory_order_release);
            return;
        }
    }
}

void RemoveRegisteredTemporaries() {
    for (Slot& slot : gSlots) {
        if (slot.used.load(std::memory_order_acquire) == 0) continue;
        ::unlink(slot.path);
        slot.used.store(0, std::memory_order_release);
    }
}

void InstallTemporaryCleanup() {
    // The flag keeps repeated calls from adding the hook again; if atexit fails, the next call
    // retries.
    if (!gExitHookSet) gExitHookSet = std::atexit(RemoveRegisteredTemporaries) == 0;
    for (int signal : kEndingSignals) {
        struct sigaction current {};
        // An ignored signal, as under nohup, is not SIG_DFL either and stays ignored.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

EndingSignalsBlocked::EndingSignalsBlocked() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : kEndingSignals) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

// Restores the earlier mask instead of unblocking, so signals that were already blocked stay
// blocked.
EndingSignalsBlocked::~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

// This is a flag and not a count, so two of these must not overlap: the first to end would lift
// the wait for both.
EndingSignalsDeferred::EndingSignalsDeferred() { gDeferring.store(1); }

EndingSignalsDeferred::~EndingSignalsDeferred() {
    // Cleared before the raise, or the handler would only note the signal again.
    gDeferring.store(0);
    const int signal = gDeferredSignal.exchange(0);
    if (signal != 0) ::raise(signal);
}

bool DeferEndingSignal(int signal) {
    if (gDeferring.load() == 0) return false;
    int none = 0;
    // Only the first signal is kept; later ones are absorbed while it waits.
    gDeferredSignal.compare_exchange_strong(none, signal);
    return true;
}

bool IsLeftoverOfDeadRun(const std::string& fileName) {
    std::string_view rest(fileName);
    if (!rest.starts_with(kPrefix)) return false;
    rest.remove_prefix(kPrefix.size());
    const std::optional<unsigned long long> pid = TakeNumber(rest);
    if (!pid) return false;
    const std::optional<unsigned long long> start = TakeNumber(rest);
    if (!start || rest.size() != 6) return false;  // mkstemp's six characters
    return !RunIsAlive(*pid, *start);
}

void RemoveDeadRunsTemporaries(const std::string& directory) {
    DIR* folder = ::opendir(directory.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsLeftoverOfDeadRun(name)) continue;
        const std::string path = directory + "/" + name;
        struct stat info {};
        // A directory or symbolic link that happens to bear such a name is left alone.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(folder);
}

}  // namespace vessantor
