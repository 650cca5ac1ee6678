#include "engine/worker_pool.hpp"

#include <algorithm>
#include <atomic>
#include <memory>

#include "host/own_temporaries.hpp"

namespace vessantor {

unsigned HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : n;
}

WorkerPool::WorkerPool(unsigned threads) : owner_(this) {
    const unsigned count = threads == 0 ? HardwareThreads() : threads;
    workers_.reserve(count);
    // The workers start with the ending signals blocked and keep them so:
    // a Ctrl-C or SIGTERM is taken by the thread that makes and registers
    // the temporary files, never while it is halfway through making one.
    const EndingSignalsBlocked blocked;
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { WorkLoop(); });
}

WorkerPool::WorkerPool(WorkerPool& shared, std::int64_t rank) : owner_(shared.owner_), rank_(rank) {}

WorkerPool::~WorkerPool() {
    if (owner_ != this) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::Post(std::function<void()> task) {
    WorkerPool& owner = *owner_;
    {
        std::lock_guard<std::mutex> lock(owner.mutex_);
        owner.tasks_[rank_].push_back(std::move(task));
    }
    owner.wake_.notify_one();
}

void WorkerPool::PostRange(std::int64_t first, std::int64_t count,
                           const std::function<std::function<void()>(std::int64_t)>& task) {
    if (count <= 0) return;
    WorkerPool& owner = *owner_;
    {
        std::lock_guard<std::mutex> lock(owner.mutex_);
        std::deque<std::function<void()>>& queue = owner.tasks_[rank_];
        for (std::int64_t i = first; i < first + count; ++i) queue.push_back(task(i));
    }
    if (count == 1)
        owner.wake_.notify_one();
    else
        owner.wake_.notify_all();
}

void WorkerPool::WorkLoop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            const auto lowest = tasks_.begin();
            task = std::move(lowest->second.front());
            lowest->second.pop_front();
            if (lowest->second.empty()) tasks_.erase(lowest);
        }
        task();
    }
}

std::uint8_t* ItemBuffer::AddRun(std::int32_t y, std::int32_t x, std::int32_t count, int pixelBytes) {
    const std::size_t offset = bytes.size();
    runs.push_back({y, x, count, offset});
    bytes.resize(offset + static_cast<std::size_t>(count) * static_cast<std::size_t>(pixelBytes));
    return bytes.data() + offset;
}

namespace {

void RunInline(RenderContext& ctx, std::int64_t count, const ItemCompute& compute, const ItemConsume& consume) {
    ItemBuffer buffer;
    for (std::int64_t item = 0; item < count; ++item) {
        buffer.Clear();
        compute(item, ctx, buffer);
        if (!consume(item, buffer)) return;
    }
}

// The items in flight live in a ring of slots; item k uses slot k % size.
// A slot is handed over through its `done` item number alone: the worker
// publishes it after filling the buffer, the consumer reads the buffer only
// once it sees its item there, and the slot is posted again only after the
// consumer is through with it.
struct Pipeline {
    struct alignas(64) Slot {  // a cache line apart: workers fill neighbouring slots at once
        ItemBuffer buffer;
        std::atomic<std::int64_t> done{-1};
    };

    Pipeline(const RenderContext& ctx, std::size_t window, const ItemCompute& fn)
        : context(ctx), slots(window), compute(fn) {}

    const RenderContext context;  // the template each task copies
    std::vector<Slot> slots;
    const ItemCompute& compute;
    std::atomic<bool> stopped{false};
    std::mutex mutex;  // guards outstanding
    std::condition_variable drained;
    std::int64_t outstanding = 0;

    Slot& SlotOf(std::int64_t item) { return slots[static_cast<std::size_t>(item) % slots.size()]; }

    void Post(WorkerPool& pool, std::int64_t first, std::int64_t count) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            outstanding += count;
        }
        // Two words of capture: std::function keeps them without allocating.
        pool.PostRange(first, count, [this](std::int64_t item) { return std::function<void()>([this, item] { Run(item); }); });
    }

    void Run(std::int64_t item) {
        Slot& slot = SlotOf(item);
        if (!stopped.load(std::memory_order_relaxed)) {
            RenderContext local = context;
            slot.buffer.Clear();
            compute(item, local, slot.buffer);
        }
        slot.done.store(item, std::memory_order_release);
        slot.done.notify_one();
        // Last touch of the pipeline: the consumer may destroy it as soon as
        // the count is zero and the lock is free.
        std::lock_guard<std::mutex> lock(mutex);
        if (--outstanding == 0) drained.notify_one();
    }

    const ItemBuffer& WaitFor(std::int64_t item) {
        Slot& slot = SlotOf(item);
        for (std::int64_t seen = slot.done.load(std::memory_order_acquire); seen != item;
             seen = slot.done.load(std::memory_order_acquire))
            slot.done.wait(seen, std::memory_order_acquire);
        return slot.buffer;
    }

    void Drain() {
        std::unique_lock<std::mutex> lock(mutex);
        drained.wait(lock, [this] { return outstanding == 0; });
    }
};

}  // namespace

std::size_t PipelineWindow(const WorkerPool* pool) {
    if (pool == nullptr || pool->Size() <= 1) return 1;
    // Enough items ahead that a slow row (the set's interior costs the full
    // iteration limit per pixel) does not leave the other workers idle while
    // the consumer waits for it; an Esc discards at most this many items.
    // On a busy machine the worker holding the consumer's next item is often
    // descheduled for a while: with only a few rows per worker ahead every
    // other worker soon stands idle behind it, so the window holds many
    // (about 16 rows of 1280 pixels a worker; the items are small).
    return std::max<std::size_t>(4, 128 * static_cast<std::size_t>(pool->Size()));
}

void RunInOrder(WorkerPool* pool, RenderContext& ctx, std::int64_t count, const ItemCompute& compute,
                const ItemConsume& consume, std::size_t window) {
    if (count <= 0) return;
    if (PipelineWindow(pool) == 1) {
        RunInline(ctx, count, compute, consume);
        return;
    }
    // No more slots than items: a short run needs no ring of a full window.
    window = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(std::max(window, PipelineWindow(pool))), count));
    auto pipeline = std::make_unique<Pipeline>(ctx, window, compute);
    // The window is refilled a batch at a time: one lock and one wake-up per
    // batch instead of per row.
    const std::int64_t batch = std::max<std::int64_t>(1, std::min<std::int64_t>(pool->Size(), window / 4));
    // The workers wait on the pool's lock while a post fills its queue: a
    // whole window at once would hold back the first row.
    const std::int64_t mostPerPost = std::max<std::int64_t>(batch, 32 * static_cast<std::int64_t>(pool->Size()));
    std::int64_t posted = 0;
    for (std::int64_t item = 0; item < count; ++item) {
        const std::int64_t room =
            std::min(std::min(count, item + static_cast<std::int64_t>(window)) - posted, mostPerPost);
        if (room >= batch || (room > 0 && posted + room == count)) {
            pipeline->Post(*pool, posted, room);
            posted += room;
        }
        if (!consume(item, pipeline->WaitFor(item))) {
            pipeline->stopped = true;
            break;
        }
    }
    pipeline->Drain();
}

}  // namespace vessantor
