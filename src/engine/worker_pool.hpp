#pragma once
// A persistent pool of worker threads, and the ordered pipeline the render
// passes run on it: rows are computed ahead on the workers and handed back to
// the calling thread strictly in order, which plots them and polls the
// keyboard between them.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render_context.hpp"

namespace vessantor {

class WorkerPool {
public:
    // threads = 0 means one worker per hardware thread.
    explicit WorkerPool(unsigned threads = 0);
    // A share of `shared`'s workers, with no threads of its own: what is
    // posted to it runs on `shared`'s workers, after the waiting tasks of
    // every lower `rank` and before those of every higher one. Drawings that
    // run at once on one pool (the frames of a video) so finish in the order
    // of their ranks instead of all together. Lives no longer than `shared`.
    WorkerPool(WorkerPool& shared, std::int64_t rank);
    ~WorkerPool();  // finishes the queued tasks, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Size() const { return static_cast<unsigned>(owner_->workers_.size()); }

    // Tasks of one rank start in the order they were posted.
    void Post(std::function<void()> task);
    // Posts `count` tasks task(first), task(first + 1), ... under one lock,
    // with one wake-up call for all of them.
    void PostRange(std::int64_t first, std::int64_t count, const std::function<std::function<void()>(std::int64_t)>& task);

private:
    void WorkLoop();

    WorkerPool* const owner_;  // the pool whose workers run the tasks: this one, or the shared one
    const std::int64_t rank_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::int64_t, std::deque<std::function<void()>>> tasks_;  // by rank; no empty queue kept
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// hardware_concurrency, or 1 when the host does not tell.
unsigned HardwareThreads();

// A stretch of pixels of one screen row, in frame-buffer form.
struct PixelRun {
    std::int32_t y = 0;
    std::int32_t x = 0;
    std::int32_t count = 0;
    std::size_t offset = 0;  // of its first byte in ItemBuffer::bytes
};

// What a worker fills for one item and the calling thread writes to the
// screen: runs of pixels whose bytes lie back to back in `bytes`. Buffers
// are reused from item to item, so after the first rows nothing allocates.
struct ItemBuffer {
    std::vector<std::uint8_t> bytes;
    std::vector<PixelRun> runs;

    void Clear() {
        bytes.clear();
        runs.clear();
    }
    // Adds a run of `count` pixels of `pixelBytes` bytes each and returns its
    // first byte; valid until the next AddRun.
    std::uint8_t* AddRun(std::int32_t y, std::int32_t x, std::int32_t count, int pixelBytes);
};

// Computes one item with the worker's own copy of the render context.
using ItemCompute = std::function<void(std::int64_t item, RenderContext& ctx, ItemBuffer& out)>;
// Takes one finished item on the calling thread; false stops the run.
using ItemConsume = std::function<bool(std::int64_t item, const ItemBuffer& out)>;

// Items a run keeps in flight at most: while item k is consumed, items up to
// k + window - 1 may be computing. 1 without a pool.
std::size_t PipelineWindow(const WorkerPool* pool);

// Runs items 0..count-1: compute on the pool (a few items per worker ahead
// of the consumer), consume in order on the calling thread. Items computed
// ahead of a stop are discarded; the call returns only after every task it
// posted has finished. Without a pool each item is computed inline with
// `ctx` itself, then consumed. `window`, when larger than PipelineWindow,
// keeps that many items in flight instead (small items of wide rows).
void RunInOrder(WorkerPool* pool, RenderContext& ctx, std::int64_t count, const ItemCompute& compute,
                const ItemConsume& consume, std::size_t window = 0);

}  // namespace vessantor
