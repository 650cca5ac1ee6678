#pragma once
// What the fuzz targets share: a scratch folder per process, emptied before
// every input; an emulated PC whose only graphics modes are the 320 x 200
// ones, so that no input can ask for a large screen; records bounded to a
// small drawing; and a way to stop a target on a broken promise.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/params.hpp"
#include "platform/hardware_profile.hpp"
#include "platform/machine.hpp"

namespace vessantor::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Sends the program's own standard output (farewell lines, batch messages)
// to /dev/null; libFuzzer reports on standard error. Call once from
// LLVMFuzzerInitialize.
void SilenceStandardOutput();

// A folder of the process's own, in /dev/shm (or under TMPDIR when that is
// set), removed at exit. An input runs inside it: Enter empties it and makes it the current
// directory, the destructor of the returned guard goes back (libFuzzer's
// own paths may be relative to where it was started).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    class Visit {
    public:
        explicit Visit(const std::string& back) : back_(back) {}
        ~Visit();
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        std::string back_;
    };
    [[nodiscard]] Visit Enter() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The PC of the targets: every card feature, but only the four 320 x 200
// modes and just enough extended memory to store one such screen.
HardwareProfile SmallScreenProfile();

// An emulated PC as it is at power-on, afresh for every input. A new
// Machine maps and zeroes its 4 MiB of video memory, which ASan unmaps again
// at every free, so the targets that start a PC per input spent most of
// their time in the kernel. Here the powered-on state is copied over one
// Machine without its video memory, and the memory it keeps is zeroed, as
// a PC powers on with it.
class PowerOnSupply {
public:
    explicit PowerOnSupply(const HardwareProfile& profile = HardwareProfile{});
    Machine& Fresh();

private:
    Machine pristine_;  // without video memory
    Machine machine_;
};

// The iteration limit a target draws with at most.
inline constexpr std::uint16_t kIterationCeiling = 48;

// Keeps a record's drawing to a few thousand pixels of a 320 x 200 screen
// and its iteration limit to kIterationCeiling: a window whose drawn area
// (any render style, from the resume position on) shows more than
// kMostPixelsShown pixels of that screen is shrunk (ShrinkWindow), and when
// the resume position still reaches far onto the screen, that is brought
// near the window. Windows off the screen, far resume positions and
// everything else stay as the record says.
inline constexpr std::int64_t kMostPixelsShown = 2048;
void BoundDrawing(FractalParams& params);

// The window cut to at most 48 x 32 (spans -8..47 and -6..31) at its first
// corner, as a saved picture of it must stay small too.
void ShrinkWindow(FractalParams& params);

// The first 500 bytes of the input, zeros where it is shorter.
ParamBytes RecordBytes(std::span<const std::uint8_t> input);

bool WriteFile(const std::string& name, std::span<const std::uint8_t> bytes);
Bytes ReadFile(const std::string& name);

// A broken invariant: the message to standard error, then abort, which
// libFuzzer records as a crash with the input that caused it.
[[noreturn]] void Broken(const std::string& what);
inline void Check(bool holds, const char* what) {
    if (!holds) Broken(what);
}

}  // namespace vessantor::fuzz
