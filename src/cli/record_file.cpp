/*
 * Moves a whole parameter record between a file and a FractalParams, handing each failure back as
 * text for the caller to print. Both directions check what kind of file the path names before any
 * contents move, and decoding comes only after a complete read.
 */
#include "cli/record_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/host_path.hpp"
#include "host/read_only_file.hpp"
#include "host/replacing_file.hpp"

namespace vessantor::cli {

namespace {

// A call can fail and leave errno at 0; EIO then stands in, because strerror(0) would describe a
// success.
std::string Reason(int code) { return std::strerror(code != 0 ? code : EIO); }

std::string WrongSize(std::uint64_t size) {
    return "not a parameter file: " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
           ", a parameter file has " + std::to_string(kParamRecordSize);
}

}  // namespace

std::string ReadRecordFile(const std::string& path, FractalParams& params) {
    errno = 0;
    ReadOnlyFile file(path);
    if (!file.IsOpen()) return Reason(errno);
    struct stat info {};
    if (::fstat(file.Descriptor(), &info) != 0) return Reason(errno);
    if (S_ISDIR(info.st_mode)) return Reason(EISDIR);
    if (!S_ISREG(info.st_mode)) return "not a parameter file: not a regular file";
    if (static_cast<std::uint64_t>(info.st_size) != kParamRecordSize)
        return WrongSize(static_cast<std::uint64_t>(info.st_size));
    ParamBytes buffer{};
    // Cleared again so that a read failing without an errno is not blamed on an earlier call.
    errno = 0;
    if (!file.ReadExactly(buffer.data(), buffer.size())) return Reason(errno);
    if (!file.Close()) return Reason(errno);
    params = DecodeParams(buffer);
    return {};
}

std::string WriteRecordFile(const std::string& path, const FractalParams& params) {
    if (IsDanglingLink(path)) return "a symbolic link to a file that does not exist";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Reason(EISDIR);
    // A path that does not exist makes stat fail, so it passes both tests and a new file can be
    // created.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return "not a regular file";
    const ParamBytes bytes = EncodeParams(params);
    errno = 0;
    if (!ReplaceFileContents(path, bytes)) return Reason(errno);
    return {};
}

}  // namespace vessantor::cli
