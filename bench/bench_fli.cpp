// The FLI codes of one 320 x 200 fractal picture, against the drawing of it:
// what encoding frames on worker threads could save a movie.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/draw.hpp"
#include "files/fli_format.hpp"
#include "files/fli_screen.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// Somebody at the keyboard who never presses a key: without a host a
// drawing takes the missing input for Esc.
struct IdleHost : InputHost {
    void Poll(const PollInfo&) override {}
    void WaitForInput() override {}
};

struct Pictures {
    FliPicture first{}, second{};
};

// The default MANDELBROT view at 320 x 200 and the same at a higher limit.
const Pictures& DrawnPictures() {
    static const Pictures pictures = [] {
        Pictures p;
        Machine machine;
        IdleHost host;
        machine.input.host = &host;
        GraphicsDevice device(machine);
        device.SetGraphMode(319, 199, 8);
        FractalEngine engine;
        engine.SetWindow(0, 0, 320, 200);  // the movie size 10
        Draw(engine, device, machine);
        ReadScreenPicture(device, p.first);
        engine.SetMaxIteration(static_cast<std::uint16_t>(engine.params.maxIteration + 1));
        engine.SetPosition(0, 0);
        Draw(engine, device, machine);
        ReadScreenPicture(device, p.second);
        machine.input.host = nullptr;
        return p;
    }();
    return pictures;
}

void BM_EncodeBrun(benchmark::State& state) {
    const Pictures& p = DrawnPictures();
    std::vector<std::uint8_t> buffer(kFliFrameBufferSize);
    for (auto _ : state) {
        ByteWriter out(buffer);
        benchmark::DoNotOptimize(EncodeBrun(p.first, out));
    }
}
BENCHMARK(BM_EncodeBrun);

void BM_EncodeDelta(benchmark::State& state) {
    const Pictures& p = DrawnPictures();
    std::vector<std::uint8_t> buffer(kFliFrameBufferSize);
    for (auto _ : state) {
        ByteWriter out(buffer);
        benchmark::DoNotOptimize(EncodeDelta(p.second, p.first, out));
    }
}
BENCHMARK(BM_EncodeDelta);

void BM_DrawPicture(benchmark::State& state) {
    Machine machine;
    IdleHost host;
    machine.input.host = &host;
    GraphicsDevice device(machine);
    device.SetGraphMode(319, 199, 8);
    FractalEngine engine;
    engine.SetWindow(0, 0, 320, 200);
    DrawOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        engine.SetPosition(0, 0);
        Draw(engine, device, machine, options);
    }
    machine.input.host = nullptr;
}
BENCHMARK(BM_DrawPicture)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
