#include "host/pair_commit.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/host_path.hpp"
#include "host/own_temporaries.hpp"
#include "host/read_only_file.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

constexpr std::string_view kRecordMagic = "vessantor pair commit\n";
constexpr std::string_view kPendingPrefix = ".vessantor-pending-";
// A pending record is two paths; anything much larger is no record of ours.
constexpr std::uint64_t kLargestRecord = 3 * 4096;
// A lock file removed between our open and our flock is opened again.
constexpr int kLockAttempts = 16;

// ".vessantor-KIND-NAME" in the folder of the pair's files, NAME the base
// name in capitals, so that every spelling of a DOS name meets one lock.
std::string PairFileBeside(const std::string& base, std::string_view kind) {
    const std::string values = HostPathFor(base + ".VSR");
    const auto slash = values.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : values.substr(0, slash);
    std::string name = slash == std::string::npos ? values : values.substr(slash + 1);
    name.resize(name.size() - 4);  // ".VSR", in whatever case it was found
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return directory + "/.vessantor-" + std::string(kind) + "-" + name;
}

bool SameFile(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

long HolderIn(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    return std::strtol(text, nullptr, 10);
}

void WriteHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

// The file a pending name puts in place: the same folder, the name after
// the prefix. None for a path that is no pending name.
std::optional<std::string> TargetOfPending(const std::string& pending) {
    const auto slash = pending.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : pending.substr(0, slash);
    const std::string_view name = std::string_view(pending).substr(slash == std::string::npos ? 0 : slash + 1);
    if (!name.starts_with(kPendingPrefix) || name.size() == kPendingPrefix.size()) return std::nullopt;
    return directory + "/" + std::string(name.substr(kPendingPrefix.size()));
}

// The record is read by a run that may work in another folder.
std::string Absolute(const std::string& path) {
    if (path.starts_with('/')) return path;
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

std::vector<std::uint8_t> EncodeRecord(const std::string& picture, const std::string& values) {
    std::vector<std::uint8_t> bytes(kRecordMagic.begin(), kRecordMagic.end());
    for (const std::string& path : {Absolute(picture), Absolute(values)}) {
        bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.push_back(0);
    }
    return bytes;
}

// The pending files a record names; none when it is not one we wrote (it
// is then only removed). Only files of the pending form can be named, so a
// planted record moves nothing else.
std::optional<std::vector<std::string>> DecodeRecord(const std::string& path) {
    ReadOnlyFile file(path);
    const std::optional<std::uint64_t> size = file.RegularSize();
    if (!size || *size > kLargestRecord || *size < kRecordMagic.size()) return std::nullopt;
    std::string text(static_cast<std::size_t>(*size), '\0');
    if (!file.ReadExactly(reinterpret_cast<std::uint8_t*>(text.data()), text.size()) ||
        !text.starts_with(kRecordMagic))
        return std::nullopt;
    std::vector<std::string> pending;
    std::size_t at = kRecordMagic.size();
    while (at < text.size()) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos) return std::nullopt;
        pending.push_back(text.substr(at, end - at));
        if (!TargetOfPending(pending.back())) return std::nullopt;
        at = end + 1;
    }
    if (pending.size() != 2) return std::nullopt;
    return pending;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Puts each named pending file that is still there in place; the ones gone
// were put in place before the run ended.
bool RollForward(const std::vector<std::string>& pending) {
    for (const std::string& file : pending) {
        if (!Exists(file)) continue;
        if (std::rename(file.c_str(), TargetOfPending(file)->c_str()) != 0) return false;
    }
    return true;
}

PairFault FaultAt(const PairFaults& faults, PairStep step) { return faults ? faults(step) : PairFault::None; }

}  // namespace

PairLock::PairLock(const std::string& base) : base_(base), path_(PairFileBeside(base, "lock")) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // A lock file this run made is removed on any orderly end, even one
        // that comes in the middle of taking the lock.
        const EndingSignalsBlocked blocked;
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            holder_ = HolderIn(fd);
            ::close(fd);
            return;
        }
        // The holder before us removes the file as it lets go; a lock on a
        // file no longer under that name locks nothing.
        if (SameFile(fd, path_)) {
            fd_ = fd;
            WriteHolder(fd_);
            RegisterTemporary(path_);
            return;
        }
        ::close(fd);
    }
}

PairLock::~PairLock() {
    if (fd_ < 0) return;
    // Removed while still held: whoever opens the name after this creates a
    // new file, and whoever opened the old one sees it is gone. Out of the
    // table first, so that no handler can remove the next holder's file.
    {
        const EndingSignalsBlocked blocked;
        UnregisterTemporary(path_);
        ::unlink(path_.c_str());
    }
    ::close(fd_);
}

bool SettlePair(const PairLock& lock) {
    if (!lock.Held()) return false;
    const std::string record = PairFileBeside(lock.base(), "pair");
    if (!Exists(record)) return true;
    const std::optional<std::vector<std::string>> pending = DecodeRecord(record);
    if (pending && !RollForward(*pending)) return false;
    return ::unlink(record.c_str()) == 0 || errno == ENOENT;
}

bool SettlePairForLoading(const std::string& base) {
    const PairLock lock(base);
    return !lock.Held() || SettlePair(lock);
}

bool CommitPair(const PairLock& lock, ReplacingFile& picture, ReplacingFile& values, const PairFaults& faults) {
    if (!lock.Held() || !picture.Complete() || !values.Complete()) return false;
    const std::string pictureFile = picture.temporary();
    const std::string valuesFile = values.temporary();
    const std::string record = PairFileBeside(lock.base(), "pair");

    // A Ctrl-C or SIGTERM from here on waits until the pair stands.
    const EndingSignalsDeferred deferred;
    const PairFault recordFault = FaultAt(faults, PairStep::WriteRecord);
    if (recordFault == PairFault::Stop) {
        picture.Release();
        values.Release();
        return false;
    }
    if (recordFault == PairFault::Fail || !ReplaceFileContents(record, EncodeRecord(pictureFile, valuesFile)))
        return false;
    // From here on the record answers for the two files.
    picture.Release();
    values.Release();

    const PairFault pictureFault = FaultAt(faults, PairStep::ReplacePicture);
    if (pictureFault == PairFault::Stop) return false;
    if (pictureFault == PairFault::Fail || std::rename(pictureFile.c_str(), picture.target().c_str()) != 0) {
        // Nothing replaced yet: the old pair stays.
        ::unlink(record.c_str());
        ::unlink(pictureFile.c_str());
        ::unlink(valuesFile.c_str());
        return false;
    }
    const PairFault valuesFault = FaultAt(faults, PairStep::ReplaceValues);
    if (valuesFault == PairFault::Stop) return false;
    // The new picture is in place, so only forward is left: the record stays
    // for the next settling if this rename fails.
    if (valuesFault == PairFault::Fail || std::rename(valuesFile.c_str(), values.target().c_str()) != 0)
        return false;

    const PairFault removeFault = FaultAt(faults, PairStep::RemoveRecord);
    if (removeFault == PairFault::None) ::unlink(record.c_str());
    return true;
}

}  // namespace vessantor
