#include "host/replacing_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/own_temporaries.hpp"

namespace vessantor {

namespace {

// As many links as the kernel follows in one path (its ELOOP limit).
constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a save of `path` must replace: a symbolic link is followed (to
// the end of a chain of them, or to the name a dangling one gives), so that
// the link stays and the file it names gets the new contents. None for a
// loop of links.
std::optional<std::string> FileBehindLinks(std::string path) {
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) > link.size()) return std::nullopt;
        link.resize(static_cast<std::size_t>(length));
        path = (link.front() == '/') ? link : DirectoryOf(path) + "/" + link;
    }
    return std::nullopt;
}

// The old file's permissions carry over; a new file gets the usual 0666 less
// the umask, as a plain create would.
mode_t ModeForTarget(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Empty when the file a save of `target` replaces cannot be saved over:
// a loop of links, a read-only file, a directory or anything else that is
// no file (found out here rather than by the rename at the very end).
std::string SaveableTarget(std::string target) {
    std::optional<std::string> file = FileBehindLinks(std::move(target));
    if (!file) return {};
    struct stat existing {};
    if (::stat(file->c_str(), &existing) == 0 &&
        (!S_ISREG(existing.st_mode) || ::access(file->c_str(), W_OK) != 0))
        return {};
    return *file;
}

}  // namespace

std::string PendingName(const std::string& target) {
    const auto slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return DirectoryOf(target) + "/.vessantor-pending-" + name;
}

ReplacingFile::ReplacingFile(std::string target) : target_(SaveableTarget(std::move(target))) {
    if (target_.empty()) {
        failed_ = true;
        return;
    }
    const std::string directory = DirectoryOf(target_);
    RemoveDeadRunsTemporaries(directory);
    std::string pattern = OwnTemporaryPattern(directory);
    const EndingSignalsBlocked blocked;
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) temporary_ = pattern;
    Open(fd);
}

ReplacingFile::ReplacingFile(std::string target, PendingBeside) : target_(SaveableTarget(std::move(target))) {
    if (target_.empty()) {
        failed_ = true;
        return;
    }
    const std::string pending = PendingName(target_);
    RemoveDeadRunsTemporaries(DirectoryOf(target_));
    ::unlink(pending.c_str());
    const EndingSignalsBlocked blocked;
    const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) temporary_ = pending;
    Open(fd);
}

bool ReplacingFile::Open(int fd) {
    if (fd < 0) {
        failed_ = true;
        return false;
    }
    RegisterTemporary(temporary_);
    ::fchmod(fd, ModeForTarget(target_));
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        failed_ = true;
        return false;
    }
    return true;
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) Discard();
}

bool ReplacingFile::Write(std::span<const std::uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }

bool ReplacingFile::Write(const void* data, std::size_t size) {
    if (!Ok()) return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

bool ReplacingFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (!Ok()) return false;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    Write(bytes);
    if (::fseeko(file_, 0, SEEK_END) != 0) failed_ = true;
    return !failed_;
}

bool ReplacingFile::Complete() {
    if (completed_) return true;
    if (!Ok()) {
        Discard();
        return false;
    }
    bool good = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    good = (std::fclose(file_) == 0) && good;
    file_ = nullptr;
    if (!good) {
        failed_ = true;
        Discard();
        return false;
    }
    completed_ = true;
    return true;
}

bool ReplacingFile::Commit() {
    if (committed_) return true;
    if (!Complete()) return false;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failed_ = true;
        Discard();
        return false;
    }
    // The temporary name is free again now; forgetting it keeps a second
    // Commit or the destructor from unlinking a file that another save has
    // since created under the same name.
    UnregisterTemporary(temporary_);
    temporary_.clear();
    committed_ = true;
    return true;
}

bool ReplacingFile::CommitAs(std::string other) {
    if (committed_) return false;
    std::optional<std::string> file = FileBehindLinks(std::move(other));
    if (!file) {
        failed_ = true;
        Discard();
        return false;
    }
    target_ = std::move(*file);
    return Commit();
}

void ReplacingFile::Discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        UnregisterTemporary(temporary_);
        temporary_.clear();
    }
}

void ReplacingFile::Release() {
    UnregisterTemporary(temporary_);
    temporary_.clear();
    committed_ = true;
}

bool ReplaceFileContents(const std::string& target, std::span<const std::uint8_t> bytes) {
    ReplacingFile file(target);
    file.Write(bytes);
    return file.Commit();
}

}  // namespace vessantor
