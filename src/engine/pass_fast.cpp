// The Fast pass: the formula is evaluated on a grid of 5 x 5 pixel blocks,
// and a block whose four corner colours agree is filled without further
// evaluation. The margins the grid leaves on the right and at the bottom
// are drawn afterwards with the Normal pass's pixels, so that the picture
// covers the whole window.
#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/colouring.hpp"
#include "engine/draw.hpp"
#include "engine/normal_rows.hpp"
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
    std::int32_t originX = 0, originY = 0;
    Real80 stepX = 0, stepY = 0;
    Real80 gridX = 0, gridY = 0;  // DX, DY: one block in the plane
    std::int64_t blocksX = 0;     // NX
    std::int64_t gridRows = 0;    // NY
    Interval blocks;              // on-screen blocks of a grid row
    Interval bands;               // on-screen grid rows
    std::vector<Real80> x;        // X at grid columns blocks.lo - 1 .. blocks.hi
    std::vector<Real80> y;        // Y at grid rows bands.lo - 1 .. bands.hi
    Interval screenColumns, screenRows;
    bool rightMarginWithRows = false;  // each grid row drew its right margin

    std::int64_t GridRowOf(std::int64_t item) const { return bands.lo - 1 + item; }
};

std::uint16_t Evaluate(const FastPlan& plan, RenderContext& ctx, Real80 x, Real80 y) {
    ctx.pointX = x;
    ctx.pointY = y;
    const std::uint16_t r = ctx.formula(ctx, x, y);
    return MapColor(plan.params, ctx, r);
}

using BlockColours = std::array<std::uint16_t, kBlockPixels>;

// The colour numbers of a block whose corners differ, row by row from its
// top left pixel; x is the grid column at the block's right edge, y the grid
// row at its bottom edge.
void ComputeBlock(const FastPlan& plan, RenderContext& ctx, Real80 x, Real80 y, BlockColours& out) {
    std::uint16_t* colour = out.data();
    Real80 yp = y + plan.gridY;
    for (std::int32_t row = 0; row < kGrid; ++row) {
        Real80 xp = x - plan.gridX;
        for (std::int32_t column = 0; column < kGrid; ++column) {
            *colour++ = Evaluate(plan, ctx, xp, yp);
            xp = xp + plan.stepX;
        }
        yp = yp - plan.stepY;
    }
}

// Where the pixels of one grid row go: a run per pixel row on the screen,
// across the on-screen columns of its blocks.
class GridRowPixels {
public:
    GridRowPixels(const FastPlan& plan, std::int64_t gridRow, ItemBuffer& out)
        : plan_(plan), out_(out), firstRow_(kGrid * (gridRow - 1)) {
        columns_ = Intersect({kGrid * (plan.blocks.lo - 1), kGrid * plan.blocks.hi - 1}, plan.screenColumns);
        size_ = plan.pixels->PixelBytes();
        for (std::int64_t r = 0; r < kGrid; ++r) {
            const std::int64_t row = firstRow_ + r;
            if (columns_.Empty() || row < plan.screenRows.lo || row > plan.screenRows.hi) continue;
            out.AddRun(ToInt32(plan.originY + row), ToInt32(plan.originX + columns_.lo),
                       static_cast<std::int32_t>(columns_.Size()), size_);
            runOf_[static_cast<std::size_t>(r)] = static_cast<int>(out.runs.size()) - 1;
        }
    }

    // The 25 pixels of block `block` (1..NX), row by row.
    void Put(std::int64_t block, const BlockColours& colours) {
        const std::int64_t firstColumn = kGrid * (block - 1);
        for (std::size_t r = 0; r < kGrid; ++r) {
            if (runOf_[r] < 0) continue;
            std::uint8_t* rowStart = out_.bytes.data() + out_.runs[static_cast<std::size_t>(runOf_[r])].offset;
            for (std::size_t c = 0; c < kGrid; ++c) {
                const std::int64_t column = firstColumn + static_cast<std::int64_t>(c);
                if (column < columns_.lo || column > columns_.hi) continue;
                plan_.pixels->Store(rowStart + (column - columns_.lo) * size_, colours[r * kGrid + c]);
            }
        }
    }

private:
    const FastPlan& plan_;
    ItemBuffer& out_;
    std::int64_t firstRow_;
    Interval columns_;
    int size_ = 0;
    std::array<int, kGrid> runOf_{-1, -1, -1, -1, -1};
};

void ComputeGridRow(const FastPlan& plan, CornerBoard& board, std::int64_t item, RenderContext& ctx,
                    ItemBuffer& out) {
    const Real80 y = plan.y[static_cast<std::size_t>(item)];
    std::vector<std::uint16_t>& corners = board.Row(item);
    for (std::size_t i = 0; i < plan.x.size(); ++i) corners[i] = Evaluate(plan, ctx, plan.x[i], y);
    board.Publish(item);
    if (item == 0 || !board.WaitFor(item - 1)) return;

    const std::vector<std::uint16_t>& above = board.Row(item - 1);
    GridRowPixels pixels(plan, plan.GridRowOf(item), out);
    BlockColours colours;
    for (std::size_t b = 0; b + 1 < plan.x.size(); ++b) {
        const std::uint16_t left = corners[b];
        if (left == corners[b + 1] && left == above[b] && left == above[b + 1])
            colours.fill(above[b]);
        else
            ComputeBlock(plan, ctx, plan.x[b + 1], y, colours);
        pixels.Put(plan.blocks.lo + static_cast<std::int64_t>(b), colours);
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

// A margin row through leaves posx and posy on its last pixel.
RowDone LastPixelOfRow(FractalEngine& engine) {
    return [&engine](std::int64_t row) {
        engine.params.posx = engine.spanX;
        engine.params.posy = ToInt32(row);
    };
}

// The right margin, columns 5*NX..spanX, of window rows `rows`, each pixel
// leaving posx and posy on itself as the grid's pixels do. False after an Esc.
bool DrawRightMargin(FractalEngine& engine, PixelSink& sink, Machine& machine, const FastPlan& plan, Interval rows,
                     const DrawOptions& options) {
    const std::int64_t gridRight = kGrid * std::max<std::int64_t>(plan.blocksX, 0);
    return DrawNormalRows(engine, sink, machine, options, {rows, gridRight, {gridRight, engine.spanX}},
                          LastPixelOfRow(engine));
}

// The grid rows 1..NY, the top grid row's corners first; a sink that streams
// rows gets each grid row's right margin with it, computed on the calling
// thread (at most 5 x 5 pixels). False after an Esc.
bool DrawGrid(FractalEngine& engine, PixelSink& sink, Machine& machine, FastPlan& plan,
              const DrawOptions& options) {
    // The top grid row plots nothing; it is only computed when a row of
    // blocks below it needs its corners.
    if (plan.gridRows < 1) return true;

    const PlotArea screen = sink.Area();
    plan.screenColumns = OnScreen(engine.originX, screen.width);
    plan.screenRows = RowsOnScreen(engine.originY, screen);
    plan.blocks = BlocksOnScreen(plan.blocksX, plan.screenColumns);
    plan.bands = BlocksOnScreen(plan.gridRows, plan.screenRows);
    if (plan.blocks.Empty() || plan.bands.Empty())
        return PassGridRows(engine, machine, plan, 1, plan.gridRows, options);
    if (!PassGridRows(engine, machine, plan, 1, plan.bands.lo - 1, options)) return false;

    plan.x = AscendingRun(engine.params.xmin, plan.gridX, plan.blocks.lo - 1, plan.blocks.Size() + 1);
    plan.y = DescendingRun(engine.params.ymax, plan.gridY, plan.bands.lo - 1, plan.bands.Size() + 1);

    const PixelTable pixels(engine, sink.Bits());
    plan.pixels = &pixels;
    PassPool pool(options);
    CornerBoard board(PipelineWindow(pool.Get()) + 1, plan.x.size());
    DrawOptions inlineOptions;
    inlineOptions.threads = 1;
    plan.rightMarginWithRows = screen.streamsRows;
    bool escaped = false;
    RunInOrder(
        pool.Get(), engine.context, plan.bands.Size() + 1,
        [&](std::int64_t item, RenderContext& ctx, ItemBuffer& out) { ComputeGridRow(plan, board, item, ctx, out); },
        [&](std::int64_t item, const ItemBuffer& pixels) {
            if (item == 0) return true;  // the corners above the first on-screen row
            const std::int64_t gridRow = plan.GridRowOf(item);
            sink.Plot(pixels);
            bool through = true;
            if (screen.streamsRows) {
                through = DrawRightMargin(engine, sink, machine, plan, {kGrid * (gridRow - 1), kGrid * gridRow - 1},
                                          inlineOptions);
                // An Esc inside the margin leaves the rows below it unfinished.
                if (through) sink.RowsFinished(plan.originY + kGrid * gridRow);
            }
            FinishGridRow(engine, plan, gridRow);
            ReportProgress(options, gridRow, plan.gridRows);
            escaped = !through || PollEscape(engine, machine);
            if (escaped) board.Cancel();
            return !escaped;
        });
    if (escaped) return false;

    return PassGridRows(engine, machine, plan, plan.bands.hi + 1, plan.gridRows - plan.bands.hi, options);
}

// Columns 5*NX..spanX beside the grid's rows (unless the grid drew them
// with its rows), then rows 5*NY..spanY across the whole width, each pixel
// leaving posx and posy on itself as the grid's pixels do. A window without
// columns or rows has no margins.
void DrawMargins(FractalEngine& engine, PixelSink& sink, Machine& machine, const FastPlan& plan,
                 const DrawOptions& options) {
    if (engine.spanX < 0 || engine.spanY < 0) return;
    const std::int64_t gridBottom = kGrid * std::max<std::int64_t>(plan.gridRows, 0);
    if (!plan.rightMarginWithRows && !DrawRightMargin(engine, sink, machine, plan, {0, gridBottom - 1}, options))
        return;
    const NormalRows bottom{{gridBottom, engine.spanY}, 0, {0, engine.spanX}};
    DrawNormalRows(engine, sink, machine, options, bottom, LastPixelOfRow(engine));
}

}  // namespace

void DrawFast(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options) {
    if (engine.context.formula == nullptr) return;
    FastPlan plan;
    plan.params = engine.params;
    plan.originX = engine.originX;
    plan.originY = engine.originY;
    plan.stepX = engine.stepX;
    plan.stepY = engine.stepY;
    plan.gridX = static_cast<Real80>(kGrid) * engine.stepX;
    plan.gridY = static_cast<Real80>(kGrid) * engine.stepY;
    plan.blocksX = Trunc(static_cast<Real80>(engine.spanX) / static_cast<Real80>(kGrid));
    plan.gridRows = Trunc(static_cast<Real80>(engine.spanY) / static_cast<Real80>(kGrid));
    // One pool for the grid and both margins.
    PassPool pool(options);
    DrawOptions shared = options;
    shared.pool = pool.Get();
    shared.threads = 1;
    if (!DrawGrid(engine, sink, machine, plan, shared)) return;
    DrawMargins(engine, sink, machine, plan, shared);
}

}  // namespace vessantor
