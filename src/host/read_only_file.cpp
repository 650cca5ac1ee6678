/*
 * Wraps POSIX calls around one descriptor in which -1 means not open. A failed open, Close and
 * Release all leave it at -1, and size, read and seek requests then fail without reaching the
 * system.
 */
#include "host/read_only_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vessantor {

ReadOnlyFile::ReadOnlyFile(const std::string& hostPath)
    : fd_(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}

std::optional<std::uint64_t> ReadOnlyFile::RegularSize() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool ReadOnlyFile::ReadExactly(std::uint8_t* buffer, std::size_t size) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd_, buffer + done, size - done);
        // A signal may interrupt the read before a byte arrives, so that is retried; end of file
        // (0) is a failure, with the buffer partly filled.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadOnlyFile::Seek(std::uint64_t position) {
    if (fd_ < 0 || position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

bool ReadOnlyFile::Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    // Forgotten before the close, so that the destructor cannot close the same number again.
    fd_ = -1;
    return ::close(fd) == 0;
}

int ReadOnlyFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace vessantor
