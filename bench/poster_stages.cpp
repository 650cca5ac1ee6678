// Where a poster's time goes: the render alone (rows dropped as they come),
// then the render streamed into a PNG, with the time the calling thread
// spends in the PNG writer and the CPU time of the calling thread, which
// does every serial step, and the CPU time of the writer's thread (the
// deflate) and of the whole process. The rows have the form of the poster's PNG
// (palette indices for an 8-bit record).
//   poster_stages FILE.VSR WIDTH HEIGHT [THREADS] [OUTPUT]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>

#include "engine/param_file.hpp"
#include "export/png_stream.hpp"
#include "export/poster_render.hpp"
#include "graphics/mode_palette.hpp"
#include "host/replacing_file.hpp"

using namespace vessantor;

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every thread's: the difference between the two runs is what the PNG
// costs, the writer's thread included.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time of the PNG writer's own thread so far (its schedstat), 0
// when there is none.
double WriterThreadSeconds() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != kWriterThreadName) continue;
        double nanoseconds = 0;
        std::ifstream(task.path() / "schedstat") >> nanoseconds;
        return nanoseconds * 1e-9;
    }
    return 0;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: poster_stages FILE.VSR WIDTH HEIGHT [THREADS] [OUTPUT]\n");
        return 2;
    }
    FractalEngine loaded;
    if (LoadParams(loaded, argv[1]) != ErrorCode::NoError) return 1;
    const PosterShape shape{static_cast<std::uint32_t>(std::atoi(argv[2])),
                            static_cast<std::uint32_t>(std::atoi(argv[3])), 1};
    DrawOptions options;
    options.threads = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 0;
    const std::string output = argc > 5 ? argv[5] : "/tmp/poster_stages.png";
    const Palette palette = ModePalette(319, 199);
    Machine machine;

    double wall = WallSeconds(), cpu = ThreadSeconds(), all = ProcessSeconds();
    const PosterRowForm form = PosterFileForm(loaded.params.bitsPerPixel, shape.supersample);
    RenderPosterRows(
        loaded.params, palette, shape, {0, shape.height}, machine, options, [](const std::uint8_t*) { return true; },
        form);
    std::printf("render only: %.2f s wall, calling thread %.2f s CPU, process %.2f s CPU\n", WallSeconds() - wall,
                ThreadSeconds() - cpu, ProcessSeconds() - all);

    ReplacingFile file(output);
    PngRowWriter writer(file, shape.width, shape.height,
                        PosterColours(loaded.params.bitsPerPixel, shape.supersample, palette));
    double inWriter = 0;
    wall = WallSeconds();
    cpu = ThreadSeconds();
    all = ProcessSeconds();
    RenderPosterRows(loaded.params, palette, shape, {0, shape.height}, machine, options,
                     [&](const std::uint8_t* row) {
                         const double start = ThreadSeconds();
                         const bool ok = writer.WriteRow(row);
                         inWriter += ThreadSeconds() - start;
                         return ok;
                     },
                     form);
    const double writerThread = WriterThreadSeconds();
    writer.Finish();
    const double beforeCommit = WallSeconds();
    file.Commit();
    std::printf(
        "render + PNG: %.2f s wall (commit %.2f s), calling thread %.2f s CPU, %.2f s of it in the writer, process "
        "%.2f s CPU, the writer's thread %.2f s CPU\n",
        WallSeconds() - wall, WallSeconds() - beforeCommit, ThreadSeconds() - cpu, inWriter, ProcessSeconds() - all,
        writerThread);
    return 0;
}
