#pragma once
// What the three passes share: the screen area the device will plot, ranges
// of window pixels that fall on it, the plane sequences built by repeated
// addition, the polls of rows that need no computing, and the worker pool of
// one drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw_options.hpp"
#include "engine/engine.hpp"
#include "engine/pixel_sink.hpp"
#include "engine/worker_pool.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {

// An inclusive range of window coordinates; empty when lo > hi.
struct Interval {
    std::int64_t lo = 0;
    std::int64_t hi = -1;
    bool Empty() const { return lo > hi; }
    std::int64_t Size() const { return Empty() ? 0 : hi - lo + 1; }
};

Interval Intersect(Interval a, Interval b);

// Window coordinates whose screen coordinate origin + c lies in 0..extent-1.
Interval OnScreen(std::int32_t origin, std::int64_t extent);

// The window coordinates whose screen rows lie in the sink's area.
Interval RowsOnScreen(std::int32_t origin, const PlotArea& area);

// value + step, repeated `times` times, with the rounding of every single
// addition (or subtraction): the bits a pixel-by-pixel walk arrives at.
// `additions`, when given, receives the number of additions actually done
// (the cost of skipping an off-screen stretch).
Real80 AddRepeatedly(Real80 value, Real80 step, std::int64_t times, std::int64_t* additions = nullptr);
Real80 SubtractRepeatedly(Real80 value, Real80 step, std::int64_t times, std::int64_t* additions = nullptr);

// `count` successive plane values that start `skip` steps past `value`:
// the skip as above, then each value from the one before by one addition
// (or subtraction), as a pixel-by-pixel walk would produce them.
std::vector<Real80> AscendingRun(Real80 value, Real80 step, std::int64_t skip, std::int64_t count);
std::vector<Real80> DescendingRun(Real80 value, Real80 step, std::int64_t skip, std::int64_t count);

enum class KeyPoll { None, Other, Escape };
KeyPoll PollKey(FractalEngine& engine, Machine& machine);

// Passes `count` rows that have nothing to compute, polling after each as
// the pass would. Beyond the first kExactPollRows rows the rest of the run is
// polled only while keys are waiting: nobody can type during a run that takes
// no time, and a window of two billion rows must not take two billion polls.
inline constexpr std::int64_t kExactPollRows = 4096;
struct RowsPassed {
    std::int64_t rows = 0;  // rows passed, the one whose poll saw Esc included
    bool escaped = false;
};
RowsPassed PassRows(FractalEngine& engine, Machine& machine, std::int64_t count);

void ReportProgress(const DrawOptions& options, std::int64_t done, std::int64_t total);

// The pool one drawing runs on: the caller's, one made for this drawing, or
// none when one thread is asked for.
class PassPool {
public:
    explicit PassPool(const DrawOptions& options);
    ~PassPool();
    WorkerPool* Get() const { return pool_; }

private:
    std::unique_ptr<WorkerPool> owned_;
    WorkerPool* pool_ = nullptr;
};

// The frame-buffer bytes (FrameBytesOf) of the colour PlotPoint would hand
// to the device, for the drawing's factors and depth: looked up for the
// colour numbers that drawings mostly produce (the conversions cost more
// than the plot itself), computed for the rest. Workers split and pack every
// pixel, so the calling thread only moves bytes.
class PixelTable {
public:
    PixelTable(const FractalEngine& engine, std::uint8_t bits);
    std::uint32_t operator()(std::uint16_t colour) const {
        return colour < table_.size() ? table_[colour] : Compute(colour);
    }
    int PixelBytes() const { return pixelBytes_; }
    // Stores the pixel of colour number `colour` at `at`.
    void Store(std::uint8_t* at, std::uint16_t colour) const { StoreFrameBytes(at, (*this)(colour), pixelBytes_); }

private:
    static constexpr std::size_t kMaxEntries = 4096;
    std::uint32_t Compute(std::uint16_t colour) const;

    const FractalEngine& engine_;  // only its colour factors, fixed during a pass
    std::uint8_t bits_;
    int pixelBytes_;
    std::vector<std::uint32_t> table_;
};

inline std::int32_t ToInt32(std::int64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace vessantor
