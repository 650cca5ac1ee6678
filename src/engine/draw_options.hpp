#pragma once
// What the caller of a drawing chooses beside the record: threads, progress
// reports, a pool to reuse, an iteration bound.
#include <cstdint>
#include <functional>

namespace vessantor {

class WorkerPool;

struct DrawOptions {
    // Worker threads; 0 means all cores, 1 computes on the calling thread.
    unsigned threads = 0;
    // Called on the calling thread as rows complete (grid rows in the Fast
    // style). rowsDone counts from the top of the pass's area.
    std::function<void(std::int32_t rowsDone, std::int32_t rowsTotal)> progress;
    // A pool to reuse across drawings (the movie maker draws many); when set,
    // `threads` is ignored.
    WorkerPool* pool = nullptr;
    // At most this many iterations a point whatever the record asks (0: no
    // bound), so that a harness feeding arbitrary input keeps every drawing
    // short. The program itself never sets it.
    std::uint16_t iterationCeiling = 0;
};

}  // namespace vessantor
