// What the window pays a frame for a screen that does not change: the check
// against the screen it shows, against rendering the screen again; and the
// pace of colour cycling in the window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench_window.hpp"

#include "frontend/screen_render.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "shell/picture_mode.hpp"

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

// One pass of colour cycling in the picture mode, as the program runs it in
// its window: a key poll before each of the 255 steps, then the pause of
// stepDelay milliseconds (the first argument), on a 320 x 200 or a 1280 x
// 1024 picture (the second: its width). A pass should take the pause and
// little more; over_delay_ms is what it takes beyond. The window is a real
// one when DISPLAY is set (run under xvfb-run), else one of SDL's dummy
// driver; the label names the driver.
void BM_CyclingPassInWindow(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    std::unique_ptr<SdlFrontend> window = OpenBenchWindow(machine, state);
    if (!window) return;
    const bool large = state.range(1) > 320;
    device.SetGraphMode(large ? 1279 : 319, large ? 1023 : 199, 8);
    for (std::int32_t y = 0; y < (large ? 1024 : 200); ++y)
        for (std::int32_t x = 0; x < (large ? 1280 : 320); x += 4) device.PutPixel(x, y, {static_cast<std::uint8_t>(x + y), 0, 0});
    PictureModeState cycling = StartPictureMode(device);
    cycling.stepDelay = static_cast<std::uint16_t>(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        do {
            KeyPressed(machine);
        } while (!CyclingStep(device, cycling, true));
        PauseMilliseconds(machine, cycling.stepDelay);
    }
    const double passMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["over_delay_ms"] = passMs - cycling.stepDelay;
    machine.input.host = nullptr;
    window.reset();
}
BENCHMARK(BM_CyclingPassInWindow)
    ->ArgNames({"delay", "width"})
    ->Args({1, 320})
    ->Args({50, 320})
    ->Args({50, 1280})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
