// What the render passes and the screen store pay per pixel and per screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// One full 1280 x 1024 screen plotted pixel by pixel, in the order a pass plots.
void BM_PutPixelScreen(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    const auto bits = static_cast<std::uint8_t>(state.range(0));
    device.SetGraphMode(1280, 1024, bits);
    std::uint8_t c = 0;
    for (auto _ : state) {
        const PixelColour colour{c, c, c};
        for (std::int32_t y = 0; y < 1024; ++y)
            for (std::int32_t x = 0; x < 1280; ++x) device.PutPixel(x, y, colour);
        ++c;
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(1280.0 * 1024.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PutPixelScreen)->Arg(8)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

// The same stores straight into a byte array: the floor PutPixel is measured against.
void BM_PlainStoresScreen(benchmark::State& state) {
    std::vector<std::uint8_t> memory(1280 * 1024);
    std::uint8_t c = 0;
    for (auto _ : state) {
        for (std::int32_t y = 0; y < 1024; ++y)
            for (std::int32_t x = 0; x < 1280; ++x) {
                memory[static_cast<std::size_t>(y) * 1280 + x] = c;
                benchmark::ClobberMemory();  // one store per pixel, as with separate calls
            }
        ++c;
    }
    state.counters["pixels"] = benchmark::Counter(1280.0 * 1024.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainStoresScreen)->Unit(benchmark::kMillisecond);

// LeaveGraphics + ReturnToGraphics of a full 1280 x 1024 x 24 picture.
void BM_StoreRoundTrip(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    device.SetGraphMode(1280, 1024, 24);
    for (auto _ : state) {
        device.LeaveGraphics();
        benchmark::DoNotOptimize(device.ReturnToGraphics());
    }
}
BENCHMARK(BM_StoreRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
