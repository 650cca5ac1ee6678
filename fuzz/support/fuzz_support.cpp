/*
 * Gives the fuzz targets a private folder to run in, an emulated machine they can reuse, and
 * records cut down to small drawings. A target holds one ScratchFolder for the process and calls
 * Enter for each input; the guard it returns must be destroyed before the next input, since it
 * restores the working directory. File names passed to WriteFile and ReadFile are resolved against
 * that directory. Failures that would make a run meaningless end in Broken, which aborts the
 * process.
 */
#include "fuzz/support/fuzz_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vessantor::fuzz {

namespace fs = std::filesystem;

void SilenceStandardOutput() {
    // Flushed first, so that text already buffered still reaches the old output and not /dev/null.
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without /dev/null the output simply stays where it was.
    if (null < 0) return;
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
}

// In memory where the host has it: every save syncs its file, which on a
// disk would cost more than the rest of an input.
fs::path ScratchBase() {
    std::error_code ignored;
    // A TMPDIR that is set wins over /dev/shm, so the user can move the scratch folder elsewhere.
    if (std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm", ignored)) return "/dev/shm";
    return fs::temp_directory_path();
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string; afterwards it
    // holds the folder's real name.
    std::string pattern = (ScratchBase() / "vessantor-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Broken("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

ScratchFolder::Visit ScratchFolder::Enter() const {
    std::error_code ignored;
    // Must be read before the chdir below, or the guard would lead back into the scratch folder.
    std::string back = fs::current_path(ignored).string();
    // Removes the entries and keeps the folder itself, so path_ stays valid for the next input.
    for (const auto& entry : fs::directory_iterator(path_, ignored)) fs::remove_all(entry.path(), ignored);
    if (::chdir(path_.c_str()) != 0) Broken("cannot enter the scratch folder");
    return Visit(back);
}

ScratchFolder::Visit::~Visit() {
    if (::chdir(back_.c_str()) != 0) Broken("cannot leave the scratch folder");
}

PowerOnSupply::PowerOnSupply(const HardwareProfile& profile) : pristine_(profile), machine_(profile) {
    const ZeroedBytes& memory = pristine_.video.memory;
    Check(std::all_of(memory.begin(), memory.end(), [](std::uint8_t b) { return b == 0; }),
          "a PC powers on with video memory that is not zero");
    // Dropped so that the copy in Fresh does not carry a second block of video memory along.
    pristine_.video.memory = {};
}

// The returned reference is to the same Machine on every call, so a new call resets the one handed
// out before.
Machine& PowerOnSupply::Fresh() {
    // The block is moved out before the assignment, which would otherwise replace it with the
    // empty one of pristine_.
    ZeroedBytes memory = std::move(machine_.video.memory);
    machine_ = pristine_;
    std::memset(memory.data(), 0, memory.size());
    machine_.video.memory = std::move(memory);
    return machine_;
}

HardwareProfile SmallScreenProfile() {
    HardwareProfile profile;
    // Clears the profile's default modes first, so that only the rows set below remain.
    profile.supportedModes.reset();
    for (const std::size_t row : {0, 5, 10, 15}) profile.supportedModes.set(row);  // 320 x 200 in 8, 15, 16, 24 bits
    profile.xmsFreeKB = 1100;  // the store of the largest of those modes, and a little
    return profile;
}

namespace {

constexpr std::int64_t kScreenWidth = 320;
constexpr std::int64_t kScreenHeight = 200;

// Keeps the low 32 bits, as 32-bit arithmetic would: 2147483648 becomes -2147483648.
std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// A remainder in 0..m-1 for negative values too: -3 by 56 gives 53, where % alone gives -3.
std::int64_t FloorMod(std::int64_t a, std::int64_t m) { return ((a % m) + m) % m; }

// How many of the screen's `extent` positions the window-relative range
// lo..hi covers when the window starts at `origin`.
std::int64_t Shown(std::int64_t origin, std::int64_t lo, std::int64_t hi, std::int64_t extent) {
    // Both ends are inclusive and cut to the screen. With origin -10 and range 0..47 on a width of
    // 320, positions 0..37 remain, which is 38.
    const std::int64_t first = std::max<std::int64_t>(origin + lo, 0);
    const std::int64_t last = std::min<std::int64_t>(origin + hi, extent - 1);
    return last < first ? 0 : last - first + 1;
}

// Every pixel any render style may plot, from the resume position on, as
// the engine derives spans and the sphere from the window.
std::int64_t PixelsShown(const FractalParams& p) {
    const std::int64_t spanX = Wrap32(static_cast<std::int64_t>(p.windowX2) - p.windowX1);
    const std::int64_t spanY = Wrap32(static_cast<std::int64_t>(p.windowY2) - p.windowY1);
    const std::int64_t centreX = spanX / 2, centreY = spanY / 2;
    // The sphere's radius comes from the height alone, so in a narrow window it can reach past the
    // left and right edges; hence the min and max below.
    const std::int64_t radius = std::abs(centreY);
    const std::int64_t left = std::min({std::int64_t{0}, static_cast<std::int64_t>(p.posx), centreX - radius});
    const std::int64_t right = std::max({spanX, static_cast<std::int64_t>(p.posx), centreX + radius});
    const std::int64_t top = std::min({std::int64_t{0}, static_cast<std::int64_t>(p.posy), centreY - radius});
    const std::int64_t bottom = std::max({spanY, centreY + radius});
    return Shown(p.windowX1, left, right, kScreenWidth) * Shown(p.windowY1, top, bottom, kScreenHeight);
}

}  // namespace

void ShrinkWindow(FractalParams& params) {
    const std::int64_t spanX = static_cast<std::int64_t>(params.windowX2) - params.windowX1;
    const std::int64_t spanY = static_cast<std::int64_t>(params.windowY2) - params.windowY1;
    // A span of 319 becomes 319 mod 56 - 8 = 31. Spans can come out negative, so reversed windows
    // still occur. A second call shrinks again, from 31 to 23.
    params.windowX2 = Wrap32(params.windowX1 + FloorMod(spanX, 56) - 8);
    params.windowY2 = Wrap32(params.windowY1 + FloorMod(spanY, 38) - 6);
}

void BoundDrawing(FractalParams& params) {
    // Applied before the early returns, so the iteration limit holds for records whose window is
    // left alone.
    params.maxIteration = std::min(params.maxIteration, kIterationCeiling);
    if (PixelsShown(params) <= kMostPixelsShown) return;
    ShrinkWindow(params);
    if (PixelsShown(params) <= kMostPixelsShown) return;
    // The resume position still reaches far onto the screen.
    params.posx = static_cast<std::int32_t>(FloorMod(params.posx, 64) - 8);
    // Lands in -6..37: a posy of 300 becomes 36 - 6 = 30.
    params.posy = static_cast<std::int32_t>(FloorMod(params.posy, 44) - 6);
}

// The array starts zeroed and the copy stops at the shorter length, so any input size, even 0,
// gives a full record.
ParamBytes RecordBytes(std::span<const std::uint8_t> input) {
    ParamBytes bytes{};
    std::copy_n(input.begin(), std::min(input.size(), bytes.size()), bytes.begin());
    return bytes;
}

bool WriteFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Opening at the end makes tellg the file's size. A file that cannot be opened gives the same
// empty result as an empty one.
Bytes ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in) return {};
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "\nbroken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace vessantor::fuzz
