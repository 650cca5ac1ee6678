#include "engine/param_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/params.hpp"
#include "platform/host_path.hpp"
#include "platform/replacing_file.hpp"

namespace vessantor {

namespace {

// A file descriptor that is closed exactly once; Close reports the result so
// that a failing close can count as a failed load.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        // Non-blocking, so that a FIFO without a writer cannot hang the
        // open; only regular files are read anyway.
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    bool Close() {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool ReadExactly(int fd, std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

ErrorCode LoadParams(FractalEngine& engine, const std::string& name) {
    ReadOnlyFile file(HostPathFor(name));
    if (!file.IsOpen()) return ErrorCode::DiskError;
    struct stat info {};
    if (::fstat(file.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return ErrorCode::DiskError;
    if (info.st_size != static_cast<off_t>(kParamRecordSize)) return ErrorCode::NotOwnParamFile;
    ParamBytes buffer{};
    if (!ReadExactly(file.Descriptor(), buffer.data(), buffer.size())) return ErrorCode::DiskError;
    if (!file.Close()) return ErrorCode::DiskError;
    engine.params = DecodeParams(buffer);
    return ErrorCode::NoError;
}

ErrorCode SaveParams(const FractalEngine& engine, const std::string& name) {
    const ParamBytes bytes = EncodeParams(engine.params);
    return ReplaceFileContents(HostPathFor(name), bytes) ? ErrorCode::NoError : ErrorCode::DiskError;
}

}  // namespace vessantor
