#pragma once
// The program's SDL window for the benchmarks that measure what it costs: a
// real one when DISPLAY is set (run them under xvfb-run), else one of SDL's
// dummy driver. The window becomes the machine's input host.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/sdl_frontend.hpp"

namespace vessantor {

// Null, with the benchmark marked as skipped, when no window can be had.
// The label names the video driver.
inline std::unique_ptr<SdlFrontend> OpenBenchWindow(Machine& machine, benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return nullptr;
    }
    std::string error;
    std::unique_ptr<SdlFrontend> window = SdlFrontend::Open(machine, FrontendOptions{}, VgaFont{}, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    machine.input.host = window.get();
    state.SetLabel(SDL_GetCurrentVideoDriver());
    return window;
}

}  // namespace vessantor
