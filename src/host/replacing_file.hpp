#pragma once
// Saving a file so that a failure never destroys the file that was there:
// everything is written to a temporary file in the same directory, which is
// renamed over the old one only once it is complete and closed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace vessantor {

// The partial file of a save that is one of a pair: a fixed name beside the
// target, which only the holder of the pair's lock creates or removes.
struct PendingBeside {};

class ReplacingFile {
public:
    // Opens the temporary file; Ok() tells whether that worked. Leftovers
    // of runs that were killed in the target's folder go first.
    explicit ReplacingFile(std::string target);
    // The same with the partial file under PendingName(target); a leftover
    // of that name is replaced.
    ReplacingFile(std::string target, PendingBeside);
    ~ReplacingFile();  // removes the temporary file unless Commit succeeded
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Ok() const { return file_ != nullptr && !failed_; }
    // Writes may be called after a failure; they then do nothing.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(const void* data, std::size_t size);
    // Overwrites bytes already written from `offset` on (a header whose
    // sizes are known only at the end); later writes append again.
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Flushes, syncs and closes the temporary file without putting it in
    // place yet: files that belong together (a picture and its parameters)
    // are all completed before the first of them replaces its old version,
    // so that a full disk fails them all. False on any failure.
    bool Complete();
    // Completes (unless done) and renames over the target. False on any
    // failure, in which case the target is as it was.
    bool Commit();
    // Commit under another name instead of the target: an unfinished file
    // kept aside (a long render stopped half way) so that it can be
    // continued later, while the target stays as it was.
    bool CommitAs(std::string other);

    // The file the save replaces (links followed) and, while the save is
    // neither committed nor discarded, its partial file.
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }
    // Hands the completed partial file over to whoever puts it in place
    // (a pair's commit record): it is no longer removed here.
    void Release();

private:
    bool Open(int fd);
    void Discard();

    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool completed_ = false;
    bool committed_ = false;
};

// The partial file of `target` in a pair save.
std::string PendingName(const std::string& target);

// Convenience for whole-buffer saves.
bool ReplaceFileContents(const std::string& target, std::span<const std::uint8_t> bytes);

}  // namespace vessantor
