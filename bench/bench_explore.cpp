// What a wheel notch costs a user: from the notch's event in the SDL window
// to the finished picture sent to the window, for the default view
// (MANDELBROT with its defaults, maxIteration 50) at 1280 x 1024 in 256
// colours, in the Fast style (the form's first offer) and the Normal style,
// on one thread and on all cores.
//
// One iteration: a wheel event pushed into SDL's queue, the pointer at the
// picture's centre (in and out by turns, so the view stays near the default one), the
// frontend's poll that takes it, the mouse status the picture mode reads,
// the step it takes (new corners from the rectangle, the drawing through
// the same polls as in the program) and the frame that shows the end. The
// picture mode's loop around it is left out; the frame pacing it would add
// is at most one frame (16 ms), since the window presents a finished
// drawing at its next frame. Run under xvfb-run for a real window (else the
// dummy driver; the label names it).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_window.hpp"

#include "engine/engine.hpp"
#include "engine/worker_pool.hpp"
#include "platform/mouse.hpp"
#include "shell/main_screen.hpp"
#include "shell/parameter_dialog.hpp"
#include "shell/program.hpp"
#include "shell/session.hpp"
#include "shell/view_steps.hpp"

namespace vessantor {
namespace {

using Clock = std::chrono::steady_clock;

void NotchToPicture(benchmark::State& state, std::uint8_t style) {
    Machine machine;
    HostOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    Program program(machine, options);
    StartUp(program);
    InitInputServices(machine);
    program.drawOptions.threads = options.threads;
    std::unique_ptr<SdlFrontend> window = OpenBenchWindow(machine, state);
    if (!window) return;
    Session session(program, window.get());
    session.state().resolutionIndex = 5;
    session.state().colourIndex = 0;
    program.engine.SetRenderStyle(style);
    CommitScreenFormat(program.engine, session.state());
    if (SetModeFromChoice(session) != ErrorCode::NoError) {
        state.SkipWithError("no 1280 x 1024 mode");
        return;
    }
    session.state().pictureValid = true;
    TimedDraw(program, program.drawOptions);
    window->Present();

    int turn = 1;
    for (auto _ : state) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = turn;  // away from the user: in
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        const Clock::time_point start = Clock::now();
        SDL_PushEvent(&event);
        machine.input.host->Poll(PollInfo{PollSource::Mouse, false});
        MoveMousePointer(machine, 640, 512);  // the pointer at the picture's centre, wherever the event said
        MouseButtons(machine);
        const int notches = MouseWheel(machine);
        const ZoomBox rectangle = ZoomRectangle(PictureWindow(program.engine.params), MouseX(machine),
                                                MouseY(machine), -notches);
        if (notches == 0 || DrawRectangle(session, rectangle) != StepResult::Drawn) {
            state.SkipWithError("the notch drew nothing");
            break;
        }
        window->Present();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        turn = -turn;
    }
    state.counters["threads"] = options.threads == 0 ? HardwareThreads() : options.threads;
    machine.input.host = nullptr;
}

void BM_NotchToPictureFast(benchmark::State& state) { NotchToPicture(state, kRenderFast); }
void BM_NotchToPictureNormal(benchmark::State& state) { NotchToPicture(state, kRenderNormal); }
BENCHMARK(BM_NotchToPictureFast)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_NotchToPictureNormal)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace vessantor

BENCHMARK_MAIN();
