// A resumed drawing of a 32 x 20 MANDELBROT whose resume position lies the
// argument's number of pixels before the window in both directions (a
// parameter file may say -2^31): the off-screen rows and columns are
// passed, not drawn, so the time should hardly depend on the distance.
//   BM_ResumeBeforeTheWindow/distance:0 against .../distance:2147483648
#include <benchmark/benchmark.h>

#include <limits>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

void BM_ResumeBeforeTheWindow(benchmark::State& state) {
    Machine machine;
    GraphicsDevice device(machine);
    device.SetGraphMode(320, 200, 8);
    FractalEngine engine;
    engine.SetWindow(0, 0, 32, 20);
    // Steps of 3/32 and 3/20 round: the skip must reproduce every rounding.
    const auto start = static_cast<std::int32_t>(-state.range(0));
    DrawOptions options;
    options.threads = 1;
    for (auto _ : state) {
        engine.SetPosition(start, start);
        Draw(engine, device, machine, options);
    }
}
BENCHMARK(BM_ResumeBeforeTheWindow)
    ->ArgName("distance")
    ->Arg(0)
    ->Arg(1 << 20)
    ->Arg(std::int64_t{1} << 31)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
