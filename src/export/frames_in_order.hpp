#pragma once
// Frames of a movie or a video computed on several threads at once and
// handed over strictly in order, as an encoder or a movie file takes them.
// At most `inFlight` frames are held at any time (being drawn, or done and
// waiting for their turn), so memory stays bounded however long the video.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vessantor {

// Draws frame `index` into `pixels` (sized by the work itself); false when
// it failed or was stopped.
using FrameWork = std::function<bool(std::uint32_t index, std::vector<std::uint8_t>& pixels)>;
// Makes the work of one thread, on that thread, with whatever it needs of
// its own (a machine, an engine).
using FrameWorkFactory = std::function<FrameWork()>;

class FramesInOrder {
public:
    FramesInOrder(std::uint32_t count, unsigned threads, unsigned inFlight, const FrameWorkFactory& factory);
    ~FramesInOrder();  // stops and joins; frames not started are not drawn
    FramesInOrder(const FramesInOrder&) = delete;
    FramesInOrder& operator=(const FramesInOrder&) = delete;

    enum class Wait { Ready, NotYet, Failed };
    // Waits at most `timeout` for the next frame in order.
    Wait WaitForNext(std::chrono::milliseconds timeout);
    // The next frame's pixels, after Ready.
    const std::vector<std::uint8_t>& Next() const;
    // Done with the next frame, or passing it over unfinished: its buffer may
    // take a later one.
    void Release();
    // No frame starts any more; those being drawn finish.
    void Stop();

    std::uint32_t NextIndex() const { return next_; }

private:
    struct Done {
        std::vector<std::uint8_t> pixels;
        bool ok = false;
    };
    void WorkLoop(FrameWork work);

    const std::uint32_t count_;
    const unsigned inFlight_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint32_t started_ = 0;  // frames handed to a thread
    std::uint32_t next_ = 0;     // the frame the consumer takes next
    bool stopping_ = false;
    std::map<std::uint32_t, Done> done_;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::vector<std::thread> threads_;
};

}  // namespace vessantor
