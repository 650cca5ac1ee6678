// The plain loop's iterations over a poster of a parameter file (the formula
// at each pixel's point, every shortcut off), for an iteration rate that
// does not depend on the shortcuts: exact, or from every STEP-th row and
// column scaled to the whole picture.
//   poster_iterations FILE.VSR WIDTH HEIGHT [STEP]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/engine.hpp"
#include "engine/param_file.hpp"
#include "engine/worker_pool.hpp"

using namespace vessantor;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: poster_iterations FILE.VSR WIDTH HEIGHT [STEP]\n");
        return 2;
    }
    FractalEngine loaded;
    if (LoadParams(loaded, argv[1]) != ErrorCode::NoError) {
        std::fprintf(stderr, "poster_iterations: cannot load %s\n", argv[1]);
        return 1;
    }
    const std::int32_t width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const std::int32_t step = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    const unsigned threads = HardwareThreads();
    std::atomic<std::int32_t> nextRow{0};
    std::vector<std::uint64_t> totals(threads, 0);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            FractalEngine engine;
            engine.params = loaded.params;
            engine.SetWindow(0, 0, width - 1, height - 1);
            engine.context.shortcuts = {false, false};
            engine.PrepareDraw();
            for (std::int32_t row; (row = nextRow.fetch_add(step)) < height;) {
                const Real80 y = engine.params.ymax - static_cast<Real80>(row) * engine.stepY;
                for (std::int32_t column = 0; column < width; column += step) {
                    const Real80 x = engine.params.xmin + static_cast<Real80>(column) * engine.stepX;
                    engine.context.formula(engine.context, x, y);
                    totals[t] += engine.context.iterationCount;
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    std::uint64_t sampled = 0;
    for (std::uint64_t total : totals) sampled += total;
    const double rows = (height + step - 1) / step, columns = (width + step - 1) / step;
    std::printf("%.0f\n", static_cast<double>(sampled) * (static_cast<double>(width) * height) / (rows * columns));
    return 0;
}
