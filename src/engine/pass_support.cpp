#include "engine/pass_support.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/plot_point.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {

Interval Intersect(Interval a, Interval b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

Interval OnScreen(std::int32_t origin, std::int64_t extent) {
    return {-static_cast<std::int64_t>(origin), extent - 1 - static_cast<std::int64_t>(origin)};
}

Interval RowsOnScreen(std::int32_t origin, const PlotArea& area) {
    return {area.top - static_cast<std::int64_t>(origin), area.bottom - 1 - static_cast<std::int64_t>(origin)};
}

PlotArea DeviceSink::Area() const {
    const DisplayMode& mode = device_.machine().video.mode;
    if (mode.kind != DisplayKind::Graphics) return {};
    return {mode.width, 0, mode.height};
}

std::uint8_t DeviceSink::Bits() const { return device_.bits(); }

// A block move per run and bank: the bytes PlotPoint would have left pixel
// by pixel.
void DeviceSink::Plot(const ItemBuffer& item) {
    for (const PixelRun& run : item.runs) device_.PutFrameRow(run.y, run.x, run.count, item.bytes.data() + run.offset);
}

namespace {

// True once value op step gives value back bit for bit (NaN included).
bool StandsStill(Real80 next, Real80 value) {
    return (next == value || next != next) && SameBits(next, value);
}

// The magnitudes [low, high) over which representable values are `unit`
// apart: a binade, or the whole subnormal range.
struct Spacing {
    Real80 low = 0;
    Real80 high = 0;
    Real80 unit = 0;
};

// None for zero, infinities and NaN.
std::optional<Spacing> SpacingOf(Real80 value) {
    const Real80 magnitude = std::fabs(value);
    if (!(magnitude > 0) || std::isinf(magnitude)) return std::nullopt;
    if (magnitude < LDBL_MIN) return Spacing{LDBL_TRUE_MIN, LDBL_MIN, LDBL_TRUE_MIN};
    int exponent = 0;
    std::frexp(magnitude, &exponent);  // magnitude in [2^(exponent-1), 2^exponent)
    return Spacing{std::ldexp(1.0L, exponent - 1), std::ldexp(1.0L, exponent),
                   std::ldexp(1.0L, exponent - 1 - (std::numeric_limits<Real80>::digits - 1))};
}

bool SameSpacing(Real80 a, Real80 b) {
    const std::optional<Spacing> sa = SpacingOf(a), sb = SpacingOf(b);
    return sa && sb && std::signbit(a) == std::signbit(b) && sa->low == sb->low;
}

// How many further steps of exactly `delta` keep `value` at least one unit
// inside its spacing range, at most `times`.
std::int64_t StepsInside(Real80 value, Real80 delta, std::int64_t times) {
    const Spacing spacing = *SpacingOf(value);
    const bool outwards = std::signbit(value) == std::signbit(delta);
    const Real80 magnitude = std::fabs(value);
    const Real80 room = outwards ? (spacing.high - spacing.unit) - magnitude : magnitude - (spacing.low + spacing.unit);
    if (!(room > 0)) return 0;
    const Real80 fits = std::floor(room / std::fabs(delta));
    std::int64_t steps = fits >= static_cast<Real80>(times) ? times : static_cast<std::int64_t>(fits);
    const auto inside = [&](std::int64_t k) {
        const Real80 m = std::fabs(value + static_cast<Real80>(k) * delta);
        return m >= spacing.low + spacing.unit && m <= spacing.high - spacing.unit;
    };
    while (steps > 0 && !inside(steps)) --steps;  // the quotient may round up by one
    return steps;
}

// `step` applied `times` times, each result rounded as a single addition
// would round it, at a cost of a few additions per binade the walk crosses.
//
// Between two values a unit u apart in one binade, x + s rounds to x plus s
// rounded to a multiple of u, the same increment for every x of the binade,
// as long as the sum stays in it. Only when s lies exactly halfway between
// two multiples does the increment depend on x: round-half-even then picks
// whichever makes the result even, and after one such step every further
// one from that even value moves by the same (even) multiple. So once two
// successive single steps inside one binade moved by the same amount, all
// further steps do until the binade's edge, and k of them add k times that
// amount exactly: the product and the sum are multiples of u below the
// binade's width, which the 64-bit significand holds without rounding.
template <typename Step>
Real80 Repeat(Real80 value, std::int64_t times, Step step, std::int64_t* additions) {
    std::int64_t done = 0;
    bool fromSum = false;  // `value` is the result of an addition (not a raw, possibly odd, encoding)
    int steady = 0;        // single steps in a row that moved by `delta` inside one binade
    Real80 delta = 0;
    while (times > 0) {
        const Real80 next = step(value);
        ++done;
        --times;
        if (StandsStill(next, value)) break;
        if (fromSum && SameSpacing(value, next)) {
            const Real80 moved = next - value;  // exact: both lie in one binade
            steady = (steady > 0 && moved == delta) ? steady + 1 : 1;
            delta = moved;
        } else {
            steady = 0;
        }
        value = next;
        fromSum = true;
        if (steady >= 2) {
            const std::int64_t skip = StepsInside(value, delta, times);
            value = value + static_cast<Real80>(skip) * delta;
            times -= skip;
            steady = 0;
        }
    }
    if (additions != nullptr) *additions = done;
    return value;
}

}  // namespace

Real80 AddRepeatedly(Real80 value, Real80 step, std::int64_t times, std::int64_t* additions) {
    return Repeat(value, times, [step](Real80 v) { return v + step; }, additions);
}

Real80 SubtractRepeatedly(Real80 value, Real80 step, std::int64_t times, std::int64_t* additions) {
    return Repeat(value, times, [step](Real80 v) { return v - step; }, additions);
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
