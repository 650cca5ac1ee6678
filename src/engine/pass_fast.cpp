// The Fast pass: the formula is evaluated on a grid of 5 x 5 pixel blocks,
// and a block whose four corner colours agree is filled without further
// evaluation.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/colouring.hpp"
#include "engine/pass_support.hpp"

namespace vessantor {

namespace {

constexpr std::int32_t kGrid = 5;
constexpr std::int64_t kBlockPixels = kGrid * kGrid;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Blocks 1..blocks along one axis (block i covers pixels 5(i-1)..5i-1) that
// touch the on-screen window coordinates.
Interval BlocksOnScreen(std::int64_t blocks, Interval onScreen) {
    if (onScreen.Empty()) return {};
    return Intersect({1, blocks}, {FloorDiv(onScreen.lo, kGrid) + 1, FloorDiv(onScreen.hi, kGrid) + 1});
}

// Corner colours of the grid rows in flight. Item k of the run computes the
// corners of its grid row, publishes them, and then needs those of item
// k - 1; items start in order and publishing never waits, so the wait always
// ends (or is cancelled after an Esc).
class CornerBoard {
public:
    CornerBoard(std::size_t slots, std::size_t corners)
        : rows_(slots, std::vector<std::uint16_t>(corners)), holds_(slots, -1) {}

    std::vector<std::uint16_t>& Row(std::int64_t item) { return rows_[Slot(item)]; }

    void Publish(std::int64_t item) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holds_[Slot(item)] = item;
        }
        changed_.notify_all();
    }

    bool WaitFor(std::int64_t item) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return cancelled_ || holds_[Slot(item)] == item; });
        return !cancelled_;
    }

    void Cancel() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
    }

private:
    std::size_t Slot(std::int64_t item) const { return static_cast<std::size_t>(item) % rows_.size(); }

    std::vector<std::vector<std::uint16_t>> rows_;
    std::vector<std::int64_t> holds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
};

struct FastPlan {
    FractalParams params;
    const PixelTable* pixels = nullptr;
    Real80 stepX = 0, stepY = 0;
    Real80 gridX = 0, gridY = 0;  // DX, DY: one block in the plane
    std::int64_t blocksX = 0;     // NX
    std::int64_t gridRows = 0;    // NY
    Interval blocks;              // on-screen blocks of a grid row
    Interval bands;               // on-screen grid rows
    std::vector<Real80> x;        // X at grid columns blocks.lo - 1 .. blocks.hi
    std::vector<Real80> y;        // Y at grid rows bands.lo - 1 .. bands.hi
    Interval screenColumns, screenRows;

    std::int64_t GridRowOf(std::int64_t item) const { return bands.lo - 1 + item; }
};

std::uint16_t Evaluate(const FastPlan& plan, RenderContext& ctx, Real80 x, Real80 y) {
    ctx.pointX = x;
    ctx.pointY = y;
    const std::uint16_t r = ctx.formula(ctx, x, y);
    return MapColor(plan.params, ctx, r);
}

// The 25 pixels of a block whose corners differ, row by row from its top
// left pixel; x is the grid column at the block's right edge, y the grid row
// at its bottom edge.
void ComputeBlock(const FastPlan& plan, RenderContext& ctx, Real80 x, Real80 y, std::uint32_t* out) {
    const PixelTable& pixels = *plan.pixels;
    Real80 yp = y + plan.gridY;
    for (std::int32_t row = 0; row < kGrid; ++row) {
        Real80 xp = x - plan.gridX;
        for (std::int32_t column = 0; column < kGrid; ++column) {
            *out++ = pixels(Evaluate(plan, ctx, xp, yp));
            xp = xp + plan.stepX;
        }
        yp = yp - plan.stepY;
    }
}

void ComputeGridRow(const FastPlan& plan, CornerBoard& board, std::int64_t item, RenderContext& ctx,
                    ItemBuffer& out) {
    const Real80 y = plan.y[static_cast<std::size_t>(item)];
    std::vector<std::uint16_t>& corners = board.Row(item);
    for (std::size_t i = 0; i < plan.x.size(); ++i) corners[i] = Evaluate(plan, ctx, plan.x[i], y);
    board.Publish(item);
    out.clear();
    if (item == 0 || !board.WaitFor(item - 1)) return;

    const std::vector<std::uint16_t>& above = board.Row(item - 1);
    out.resize(static_cast<std::size_t>(plan.blocks.Size() * kBlockPixels));
    for (std::size_t b = 0; b + 1 < plan.x.size(); ++b) {
        std::uint32_t* pixels = out.data() + b * kBlockPixels;
        const std::uint16_t left = corners[b];
        if (left == corners[b + 1] && left == above[b] && left == above[b + 1]) {
            std::fill(pixels, pixels + kBlockPixels, (*plan.pixels)(above[b]));
        } else {
            ComputeBlock(plan, ctx, plan.x[b + 1], y, pixels);
        }
    }
}

// Every pixel of the grid row was plotted in the one-thread order, the last
// one at the bottom right of block NX, on the screen or not.
void FinishGridRow(FractalEngine& engine, const FastPlan& plan, std::int64_t gridRow) {
    if (plan.blocksX < 1 || gridRow < 1) return;
    engine.params.posx = ToInt32(kGrid * plan.blocksX - 1);
    engine.params.posy = ToInt32(kGrid * gridRow - 1);
}

bool PassGridRows(FractalEngine& engine, Machine& machine, const FastPlan& plan, std::int64_t first,
                  std::int64_t count, const DrawOptions& options) {
    if (count <= 0) return true;
    const RowsPassed passed = PassRows(engine, machine, count);
    FinishGridRow(engine, plan, first + passed.rows - 1);
    ReportProgress(options, first + passed.rows - 1, plan.gridRows);
    return !passed.escaped;
}

void PlotGridRow(FractalEngine& engine, GraphicsDevice& device, const FastPlan& plan, std::int64_t gridRow,
                 const ItemBuffer& colours) {
    const std::uint32_t* pixel = colours.data();
    for (std::int64_t block = plan.blocks.lo; block <= plan.blocks.hi; ++block) {
        for (std::int64_t row = kGrid * (gridRow - 1); row < kGrid * gridRow; ++row) {
            for (std::int64_t column = kGrid * (block - 1); column < kGrid * block; ++column, ++pixel) {
                if (row < plan.screenRows.lo || row > plan.screenRows.hi) continue;
                if (column < plan.screenColumns.lo || column > plan.screenColumns.hi) continue;
                engine.params.posx = ToInt32(column);
                engine.params.posy = ToInt32(row);
                PlotPixel(engine, device, *pixel);
            }
        }
    }
}

}  // namespace

void DrawFast(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    if (engine.context.formula == nullptr) return;
    FastPlan plan;
    plan.params = engine.params;
    plan.stepX = engine.stepX;
    plan.stepY = engine.stepY;
    plan.gridX = static_cast<Real80>(kGrid) * engine.stepX;
    plan.gridY = static_cast<Real80>(kGrid) * engine.stepY;
    plan.blocksX = Trunc(static_cast<Real80>(engine.spanX) / static_cast<Real80>(kGrid));
    plan.gridRows = Trunc(static_cast<Real80>(engine.spanY) / static_cast<Real80>(kGrid));
    // The top grid row plots nothing; it is only computed when a row of
    // blocks below it needs its corners.
    if (plan.gridRows < 1) return;

    const ScreenExtent screen = PlotExtent(device);
    plan.screenColumns = OnScreen(engine.originX, screen.width);
    plan.screenRows = OnScreen(engine.originY, screen.height);
    plan.blocks = BlocksOnScreen(plan.blocksX, plan.screenColumns);
    plan.bands = BlocksOnScreen(plan.gridRows, plan.screenRows);
    if (plan.blocks.Empty() || plan.bands.Empty()) {
        PassGridRows(engine, machine, plan, 1, plan.gridRows, options);
        return;
    }
    if (!PassGridRows(engine, machine, plan, 1, plan.bands.lo - 1, options)) return;

    plan.x.resize(static_cast<std::size_t>(plan.blocks.Size() + 1));
    Real80 x = AddRepeatedly(engine.params.xmin, plan.gridX, plan.blocks.lo - 1);
    for (Real80& slot : plan.x) {
        slot = x;
        x = x + plan.gridX;
    }
    plan.y.resize(static_cast<std::size_t>(plan.bands.Size() + 1));
    Real80 y = SubtractRepeatedly(engine.params.ymax, plan.gridY, plan.bands.lo - 1);
    for (Real80& slot : plan.y) {
        slot = y;
        y = y - plan.gridY;
    }

    const PixelTable pixels(engine, device.bits);
    plan.pixels = &pixels;
    PassPool pool(options);
    CornerBoard board(PipelineWindow(pool.Get()) + 1, plan.x.size());
    bool escaped = false;
    RunInOrder(
        pool.Get(), engine.context, plan.bands.Size() + 1,
        [&](std::int64_t item, RenderContext& ctx, ItemBuffer& out) { ComputeGridRow(plan, board, item, ctx, out); },
        [&](std::int64_t item, const ItemBuffer& colours) {
            if (item == 0) return true;  // the corners above the first on-screen row
            const std::int64_t gridRow = plan.GridRowOf(item);
            PlotGridRow(engine, device, plan, gridRow, colours);
            FinishGridRow(engine, plan, gridRow);
            ReportProgress(options, gridRow, plan.gridRows);
            escaped = PollEscape(engine, machine);
            if (escaped) board.Cancel();
            return !escaped;
        });
    if (escaped) return;

    PassGridRows(engine, machine, plan, plan.bands.hi + 1, plan.gridRows - plan.bands.hi, options);
}

}  // namespace vessantor
