#include "export/frames_in_order.hpp"

#include <algorithm>

#include "host/own_temporaries.hpp"

namespace vessantor {

FramesInOrder::FramesInOrder(std::uint32_t count, unsigned threads, unsigned inFlight,
                             const FrameWorkFactory& factory)
    : count_(count), inFlight_(std::max(1u, inFlight)) {
    threads = std::max(1u, std::min<unsigned>(threads, std::max<std::uint32_t>(1, count)));
    threads_.reserve(threads);
    // Each thread makes its own work, so that what it sets up (a PC of its
    // own) is made on all of them at once. They start with the ending
    // signals blocked: those are taken by the thread that makes the files.
    const EndingSignalsBlocked blocked;
    for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this, factory] { WorkLoop(factory()); });
}

FramesInOrder::~FramesInOrder() {
    Stop();
    for (std::thread& thread : threads_) thread.join();
}

void FramesInOrder::WorkLoop(FrameWork work) {
    for (;;) {
        std::vector<std::uint8_t> pixels;
        std::uint32_t index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A frame starts only while fewer than inFlight are held.
            changed_.wait(lock, [this] { return stopping_ || started_ >= count_ || started_ < next_ + inFlight_; });
            if (stopping_ || started_ >= count_) return;
            index = started_++;
            if (!spare_.empty()) {
                pixels = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        const bool ok = work(index, pixels);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (index < next_) {
                spare_.push_back(std::move(pixels));  // passed over while it was drawn
            } else {
                done_[index] = Done{std::move(pixels), ok};
            }
        }
        changed_.notify_all();
    }
}

FramesInOrder::Wait FramesInOrder::WaitForNext(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return done_.count(next_) != 0; })) return Wait::NotYet;
    return done_.at(next_).ok ? Wait::Ready : Wait::Failed;
}

const std::vector<std::uint8_t>& FramesInOrder::Next() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.at(next_).pixels;
}

void FramesInOrder::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto found = done_.find(next_); found != done_.end()) {
            spare_.push_back(std::move(found->second.pixels));
            done_.erase(found);
        }
        ++next_;
    }
    changed_.notify_all();
}

void FramesInOrder::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

}  // namespace vessantor
