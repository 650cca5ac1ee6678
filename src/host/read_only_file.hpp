#pragma once
// Reading a file that comes from outside: the open never blocks (a FIFO
// without a writer cannot hang it), and the reader learns the kind and the
// size of what it opened before it trusts a byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vessantor {

// A descriptor that is closed exactly once.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& hostPath);
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // The size in bytes of a regular file; none for a directory, a FIFO, a
    // device, or when the file is not open.
    std::optional<std::uint64_t> RegularSize() const;
    // Exactly `size` bytes, or false (end of file, read error).
    bool ReadExactly(std::uint8_t* buffer, std::size_t size);
    // Moves to a byte offset from the start; false when the system refuses.
    bool Seek(std::uint64_t position);
    // The result of close, so that a failing close can count as a failed load.
    bool Close();
    // Gives the descriptor to a new owner (zlib's gzdopen closes it itself).
    int Release();

private:
    int fd_;
};

}  // namespace vessantor
