// What the window pays a frame for a screen that does not change: the check
// against the screen it shows, against rendering the screen again.
#include <benchmark/benchmark.h>

#include <vector>

#include "frontend/screen_render.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// Arg 0: the text screen; otherwise the bits of a 1280 x 1024 graphics mode.
void ShowScreen(Machine& machine, GraphicsDevice& device, int bits) {
    if (bits != 0) device.SetGraphMode(1280, 1024, static_cast<std::uint8_t>(bits));
    for (std::size_t i = 0; i < machine.video.text.memory.size(); ++i) {
        machine.video.text.memory[i] = static_cast<std::uint8_t>(i * 7);
    }
}

void BM_UnchangedScreenCheck(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    ShowScreen(machine, device, static_cast<int>(state.range(0)));
    const Pointer pointer{true, 100, 100};
    ShownScreen shown;
    shown.Remember(machine.video, BlinkPhase{}, pointer);
    for (auto _ : state) benchmark::DoNotOptimize(shown.Matches(machine.video, BlinkPhase{}, pointer));
}
BENCHMARK(BM_UnchangedScreenCheck)->Arg(0)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_RenderScreen(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    ShowScreen(machine, device, static_cast<int>(state.range(0)));
    const Pointer pointer{true, 100, 100};
    const VgaFont font;
    std::vector<std::uint32_t> pixels;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            RenderText(machine.video.text, font, BlinkPhase{}, pointer, pixels);
        } else {
            RenderGraphics(machine.video, pointer, pixels);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RenderScreen)->Arg(0)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
