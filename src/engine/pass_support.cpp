#include "engine/pass_support.hpp"

#include <algorithm>
#include <limits>

#include "platform/keyboard.hpp"

namespace vessantor {

Interval Intersect(Interval a, Interval b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

Interval OnScreen(std::int32_t origin, std::int64_t extent) {
    return {-static_cast<std::int64_t>(origin), extent - 1 - static_cast<std::int64_t>(origin)};
}

ScreenExtent PlotExtent(const GraphicsDevice& device) {
    const DisplayMode& mode = device.machine().video.mode;
    if (mode.kind != DisplayKind::Graphics) return {};
    return {mode.width, mode.height};
}

namespace {

// True once value op step gives value back bit for bit (NaN included).
bool StandsStill(Real80 next, Real80 value) {
    return (next == value || next != next) && SameBits(next, value);
}

}  // namespace

Real80 AddRepeatedly(Real80 value, Real80 step, std::int64_t times) {
    for (std::int64_t i = 0; i < times; ++i) {
        const Real80 next = value + step;
        if (StandsStill(next, value)) break;
        value = next;
    }
    return value;
}

Real80 SubtractRepeatedly(Real80 value, Real80 step, std::int64_t times) {
    for (std::int64_t i = 0; i < times; ++i) {
        const Real80 next = value - step;
        if (StandsStill(next, value)) break;
        value = next;
    }
    return value;
}

std::vector<Real80> AscendingRun(Real80 value, Real80 step, std::int64_t skip, std::int64_t count) {
    std::vector<Real80> run(static_cast<std::size_t>(count));
    Real80 next = AddRepeatedly(value, step, skip);
    for (Real80& slot : run) {
        slot = next;
        next = next + step;
    }
    return run;
}

std::vector<Real80> DescendingRun(Real80 value, Real80 step, std::int64_t skip, std::int64_t count) {
    std::vector<Real80> run(static_cast<std::size_t>(count));
    Real80 next = SubtractRepeatedly(value, step, skip);
    for (Real80& slot : run) {
        slot = next;
        next = next - step;
    }
    return run;
}

KeyPoll PollKey(FractalEngine& engine, Machine& machine) {
    if (!KeyAvailable(machine)) return KeyPoll::None;
    engine.context.lastKey = ReadCharDos(machine);
    return engine.context.lastKey == key::kEsc ? KeyPoll::Escape : KeyPoll::Other;
}

RowsPassed PassRows(FractalEngine& engine, Machine& machine, std::int64_t count) {
    for (std::int64_t done = 1; done <= count; ++done) {
        const KeyPoll poll = PollKey(engine, machine);
        if (poll == KeyPoll::Escape) return {done, true};
        if (done >= kExactPollRows && poll == KeyPoll::None) break;
    }
    return {std::max<std::int64_t>(count, 0), false};
}

void ReportProgress(const DrawOptions& options, std::int64_t done, std::int64_t total) {
    if (!options.progress) return;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    total = std::clamp<std::int64_t>(total, 0, kMax);
    done = std::clamp<std::int64_t>(done, 0, total);
    options.progress(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
}

namespace {

// The colour numbers a drawing mostly produces: the results up to the
// iteration limit, the inner colour and the colour count the styles scale
// to. The table is built on the calling thread before any row starts, so it
// is kept to those.
std::size_t UsualColours(const FractalEngine& engine, std::size_t most) {
    const std::int64_t top = std::max<std::int64_t>(
        {engine.context.iterationLimit, engine.params.innerColor, engine.params.colorsUsed, 255});
    return static_cast<std::size_t>(std::min<std::int64_t>(top + 1, static_cast<std::int64_t>(most)));
}

}  // namespace

PixelTable::PixelTable(const FractalEngine& engine, std::uint8_t bits)
    : engine_(engine), bits_(bits), pixelBytes_(BytesPerPixel(bits)), table_(UsualColours(engine, kMaxEntries)) {
    for (std::size_t c = 0; c < table_.size(); ++c) table_[c] = Compute(static_cast<std::uint16_t>(c));
}

std::uint32_t PixelTable::Compute(std::uint16_t colour) const {
    return FrameBytesOf(bits_, PixelFor(engine_, bits_, colour));
}

void PlotRuns(GraphicsDevice& device, const ItemBuffer& item) {
    for (const PixelRun& run : item.runs) device.PutFrameRow(run.y, run.x, run.count, item.bytes.data() + run.offset);
}

PassPool::PassPool(const DrawOptions& options) {
    if (options.pool != nullptr) {
        pool_ = options.pool;
        return;
    }
    const unsigned threads = options.threads == 0 ? HardwareThreads() : options.threads;
    if (threads <= 1) return;
    owned_ = std::make_unique<WorkerPool>(threads);
    pool_ = owned_.get();
}

PassPool::~PassPool() = default;

}  // namespace vessantor
