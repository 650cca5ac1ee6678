#pragma once
// A picture and its values are one thing to the user: they are replaced
// together or not at all, and only one run at a time writes them.
//
// A run that saves (or draws on) NAME holds the pair's lock, an flock on
// ".vessantor-lock-NAME" beside the pair. A save writes both new files
// completely under fixed partial names (PendingName), then a small commit
// record ".vessantor-pair-NAME" that names them, then renames them over the
// old files and removes the record. Whoever next takes the lock finds a
// record only if a run ended between writing it and removing it, and then
// completes that run's renames: before the record the old pair stands,
// after it the new one.
#include <cstdint>
#include <functional>
#include <string>

namespace vessantor {

class ReplacingFile;

class PairLock {
public:
    // Tries to take the lock of the pair `base` (a DOS name without
    // extension) at once; Held() tells whether it did.
    explicit PairLock(const std::string& base);
    // Gives the lock up and removes its file.
    ~PairLock();
    PairLock(const PairLock&) = delete;
    PairLock& operator=(const PairLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // The process that holds the lock when it could not be taken, as it
    // wrote itself into the lock file; 0 when that cannot be read.
    long holder() const { return holder_; }
    const std::string& base() const { return base_; }

private:
    std::string base_;
    std::string path_;
    int fd_ = -1;
    long holder_ = 0;
};

// The steps of a pair's commit, for tests that make one of them fail
// (Fail: as the system call would) or end the run there (Stop: the files
// are left as a kill would leave them).
enum class PairStep : std::uint8_t { WriteRecord, ReplacePicture, ReplaceValues, RemoveRecord };
enum class PairFault : std::uint8_t { None, Fail, Stop };
using PairFaults = std::function<PairFault(PairStep)>;

// With the lock held: completes a commit that a run did not finish. False
// when one is pending and cannot be completed; the pair must not be read or
// saved then.
bool SettlePair(const PairLock& lock);

// For a load of the pair: settles it when the lock can be had (a live run
// that holds it is left alone). False only when a pending commit cannot be
// completed.
bool SettlePairForLoading(const std::string& base);

// With the lock held and the pair settled: puts the two files, written
// into ReplacingFiles opened with PendingBeside, in place together. False
// when the old pair stays (or, should only the last rename fail, the next
// settling completes the new one).
bool CommitPair(const PairLock& lock, ReplacingFile& picture, ReplacingFile& values,
                     const PairFaults& faults = {});

}  // namespace vessantor
