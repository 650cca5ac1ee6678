// FLI movies, which come from outside: any bytes are played as a movie (a
// bounded number of frames on the emulated PC) and end with a result;
// nothing is read past the file or a chunk or written past the picture.
// Seeds: fuzz/corpus/fli_player (movies the program wrote); the movies are
// larger than libFuzzer's usual inputs (fuzz/fli_player.options).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/fli_player.hpp"
#include "fuzz/support/fuzz_support.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"

namespace {

using namespace vessantor;
using vessantor::fuzz::PowerOnSupply;

// The clock moves on at every read so that the player never waits long; a
// key ends the playback after a bounded number of frames.
class BoundedHost : public InputHost {
public:
    explicit BoundedHost(Machine& machine) : machine_(machine) {}
    void Poll(const PollInfo& info) override {
        if (info.source == PollSource::Clock) AdvanceClock(machine_, 6);
        if (info.source == PollSource::Keyboard && ++frames_ == kMostFrames) PushKey(machine_, 'x');
    }
    void WaitForInput() override {}

private:
    static constexpr int kMostFrames = 64;
    Machine& machine_;
    int frames_ = 0;
};

std::string MovieFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vessantor-fli-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        return std::string(dir != nullptr ? dir : "/tmp") + "/FUZZ.FLI";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = MovieFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    static PowerOnSupply supply(vessantor::fuzz::SmallScreenProfile());
    Machine& machine = supply.Fresh();
    GraphicsDevice device(machine);
    device.SetGraphMode(319, 199, 8);
    BoundedHost host(machine);
    FixClock(machine, DosTime{12, 0, 0, 0});
    machine.input.host = &host;
    Palette palette{};
    // "Cache zu klein !" is an answer the player may give; keep it off the log.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    PlayMovie(device, path, palette);
    machine.input.host = nullptr;
    return 0;
}
