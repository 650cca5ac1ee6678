#include "engine/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

namespace vessantor {

unsigned HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : n;
}

WorkerPool::WorkerPool(unsigned threads) {
    const unsigned count = threads == 0 ? HardwareThreads() : threads;
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { WorkLoop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::WorkLoop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

namespace {

void RunInline(RenderContext& ctx, std::int64_t count, const ItemCompute& compute, const ItemConsume& consume) {
    ItemBuffer buffer;
    for (std::int64_t item = 0; item < count; ++item) {
        compute(item, ctx, buffer);
        if (!consume(item, buffer)) return;
    }
}

// The items in flight live in a ring of slots; item k uses slot k % size.
struct Pipeline {
    struct Slot {
        ItemBuffer buffer;
        bool ready = false;
    };

    Pipeline(const RenderContext& ctx, std::size_t window, const ItemCompute& fn)
        : context(ctx), slots(window), compute(fn) {}

    const RenderContext context;  // the template each task copies
    std::vector<Slot> slots;
    const ItemCompute& compute;
    std::mutex mutex;
    std::condition_variable changed;
    std::int64_t outstanding = 0;
    std::atomic<bool> stopped{false};

    Slot& SlotOf(std::int64_t item) { return slots[static_cast<std::size_t>(item) % slots.size()]; }

    void Post(WorkerPool& pool, std::int64_t item) {
        Slot& slot = SlotOf(item);
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot.ready = false;
            ++outstanding;
        }
        pool.Post([this, item, &slot] {
            if (!stopped.load(std::memory_order_relaxed)) {
                RenderContext local = context;
                compute(item, local, slot.buffer);
            }
            std::lock_guard<std::mutex> lock(mutex);
            slot.ready = true;
            --outstanding;
            changed.notify_all();
        });
    }

    void WaitFor(std::int64_t item) {
        Slot& slot = SlotOf(item);
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&slot] { return slot.ready; });
    }

    void Drain() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return outstanding == 0; });
    }
};

}  // namespace

std::size_t PipelineWindow(const WorkerPool* pool) {
    if (pool == nullptr || pool->Size() <= 1) return 1;
    // Enough items ahead to keep every worker busy while the calling thread
    // plots, few enough that an Esc throws little work away.
    return std::max<std::size_t>(4, 3 * static_cast<std::size_t>(pool->Size()));
}

void RunInOrder(WorkerPool* pool, RenderContext& ctx, std::int64_t count, const ItemCompute& compute,
                const ItemConsume& consume) {
    if (count <= 0) return;
    const std::size_t window = PipelineWindow(pool);
    if (window == 1) {
        RunInline(ctx, count, compute, consume);
        return;
    }
    Pipeline pipeline(ctx, window, compute);
    std::int64_t posted = 0;
    for (std::int64_t item = 0; item < count; ++item) {
        while (posted < count && posted < item + static_cast<std::int64_t>(window)) pipeline.Post(*pool, posted++);
        pipeline.WaitFor(item);
        if (!consume(item, pipeline.SlotOf(item).buffer)) {
            pipeline.stopped = true;
            break;
        }
    }
    pipeline.Drain();
}

}  // namespace vessantor
