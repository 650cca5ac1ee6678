// PCX save and load, and PNG writing, on painted screens of a few sizes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "files/pcx_codec.hpp"
#include "files/png_writer.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

using namespace vessantor;

namespace {

// Times the writing and reading of whole painted screens as picture files. Each benchmark builds a
// Screen from its three arguments, which sets the graphics mode and paints the pixels before the
// timed loop, then repeats one codec call on a fixed file name in a scratch directory under the
// system's temporary path. The load benchmark writes its own input first, so no benchmark depends
// on another having run.
std::string ScratchFile(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "vessantor-bench";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The casts keep the low 8 bits, so the first component wraps: x = 1279, y = 1023 gives 255 + 1023
// = 1278, stored as 254.
void Paint(GraphicsDevice& device, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            device.PutPixel(x, y, {static_cast<std::uint8_t>(x / 5 + y), static_cast<std::uint8_t>(y / 3),
                                   static_cast<std::uint8_t>(x / 7)});
}

struct Screen {
    explicit Screen(const benchmark::State& state)
        : width(static_cast<int>(state.range(0))), height(static_cast<int>(state.range(1))),
          bits(static_cast<std::uint8_t>(state.range(2))), device(machine) {
        device.SetGraphMode(static_cast<std::uint16_t>(width - 1), static_cast<std::uint16_t>(height - 1), bits);
        Paint(device, width, height);
    }
    int width, height;
    std::uint8_t bits;
    // Must stay declared before device: members are constructed in declaration order, and device
    // is built from machine.
    Machine machine;
    GraphicsDevice device;
};

void BM_SavePcx(benchmark::State& state) {
    Screen screen(state);
    PcxCodec codec;
    const std::string name = ScratchFile("SAVE.PCX");
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.SavePcx(screen.device, 0, 0, static_cast<std::uint16_t>(screen.width - 1),
                                               static_cast<std::uint16_t>(screen.height - 1), name, screen.bits));
}

void BM_LoadPcx(benchmark::State& state) {
    Screen screen(state);
    PcxCodec codec;
    const std::string name = ScratchFile("LOAD.PCX");
    // Saved once outside the timed loop, so that only loading is measured. SkipWithError merely
    // marks the run, hence the explicit return.
    if (codec.SavePcx(screen.device, 0, 0, static_cast<std::uint16_t>(screen.width - 1),
                      static_cast<std::uint16_t>(screen.height - 1), name, screen.bits) != ErrorCode::NoError) {
        state.SkipWithError("cannot write the picture to load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(codec.LoadPcx(screen.device, name));
}

void BM_SavePng(benchmark::State& state) {
    Screen screen(state);
    const std::string name = ScratchFile("SAVE.PNG");
    for (auto _ : state)
        benchmark::DoNotOptimize(SavePng(screen.device, name, 0, 0, screen.width - 1, screen.height - 1));
}

}  // namespace

// Arguments are width, height and bits, which Screen reads as range(0) to range(2).
BENCHMARK(BM_SavePcx)->Args({320, 200, 8})->Args({1280, 1024, 8})->Args({1280, 1024, 24})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPcx)->Args({320, 200, 8})->Args({1280, 1024, 8})->Args({1280, 1024, 24})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng)->Args({320, 200, 8})->Args({1280, 1024, 24})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
