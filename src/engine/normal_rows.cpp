#include "engine/normal_rows.hpp"

#include <algorithm>
#include <vector>

#include "engine/colouring.hpp"
#include "engine/draw.hpp"
#include "engine/two_pixel_kernel.hpp"

namespace vessantor {

namespace {

// The walk's x at column `column` and y at row `row` (see the header).
Real80 WalkX(const FractalEngine& engine, std::int64_t column) {
    if (column < 0) return engine.params.xmin + static_cast<Real80>(column) * engine.stepX;
    return AddRepeatedly(engine.params.xmin, engine.stepX, column);
}

Real80 WalkY(const FractalEngine& engine, std::int64_t row) {
    if (row < 0) return engine.params.ymax - static_cast<Real80>(row) * engine.stepY;
    return SubtractRepeatedly(engine.params.ymax, engine.stepY, row);
}

// The plane x of each on-screen column of a row that runs from column
// `first` to `last`.
struct RowColumns {
    Interval columns;
    std::vector<Real80> x;
};

RowColumns ColumnsFrom(const FractalEngine& engine, std::int64_t first, std::int64_t last, Interval onScreen) {
    RowColumns row;
    row.columns = Intersect({first, last}, onScreen);
    if (row.columns.Empty()) return row;
    row.x = AscendingRun(WalkX(engine, first), engine.stepX, row.columns.lo - first, row.columns.Size());
    return row;
}

// Rows are computed in pieces of at most this many columns, so that the
// pieces of an expensive row (the set's interior at a high limit) spread over
// the workers and no core is left idle while the last rows finish. The
// calling thread still writes and polls whole rows. Every piece is one
// hand-over through the pipeline (a lock, a wake-up): with 160 columns a
// 16384 x 16384 poster at 100 iterations spent about 6 s of its 43 - 49 s of
// CPU in the system on them, with 640 half a second, and took 2.4 - 2.8 s on
// 15 cores instead of 3.1 - 3.6 s. The pixels do not depend on the cut: each
// row's x values are computed once, before it is cut into pieces.
constexpr std::int64_t kPieceColumns = 640;

// Whole rows ahead per worker: the pieces of a wide row are many, and a
// window of a few rows is drained within a scheduler's time slice, so that
// on a busy host one preempted worker (or the calling thread) left all the
// others idle. Bounded in bytes (a slot and its buffers) for the widest rows.
constexpr std::int64_t kRowsAheadPerWorker = 64;
constexpr std::int64_t kWindowBytes = 8 << 20;
constexpr std::int64_t kSlotBytes = 128;

std::size_t RowsWindow(const WorkerPool* pool, std::int64_t piecesPerRow, int pixelBytes) {
    if (pool == nullptr) return 0;
    const std::int64_t items = kRowsAheadPerWorker * pool->Size() * piecesPerRow;
    return static_cast<std::size_t>(std::min(items, kWindowBytes / (kPieceColumns * pixelBytes + kSlotBytes)));
}

// Everything the workers read, fixed before the first row is handed out.
struct RowsPlan {
    FractalParams params;       // the record as the colouring sees it
    const PixelTable* pixels = nullptr;
    std::int32_t originX = 0, originY = 0;
    std::int64_t firstRow = 0;  // the row that starts at the first column
    Interval rows;              // on-screen rows to draw
    RowColumns firstColumns;    // the first row's columns
    RowColumns columns;         // every later row's columns
    std::vector<Real80> y;      // plane y of each row of `rows`
    std::int64_t piecesPerRow = 1;

    const RowColumns& ColumnsOf(std::int64_t row) const { return row == firstRow ? firstColumns : columns; }
    std::int64_t RowOf(std::int64_t item) const { return rows.lo + item / piecesPerRow; }
    bool EndsRow(std::int64_t item) const { return item % piecesPerRow == piecesPerRow - 1; }
};

struct RowSink {
    const RowsPlan& plan;
    std::uint8_t* first;
    int size;

    static void Take(void* data, std::size_t index, std::uint16_t result, RenderContext& ctx) {
        const RowSink& sink = *static_cast<const RowSink*>(data);
        sink.plan.pixels->Store(sink.first + index * static_cast<std::size_t>(sink.size),
                                MapColor(sink.plan.params, ctx, result));
    }
};

// One on-screen run per piece: a row's columns are a single interval, and
// its pieces cut it into stretches of kPieceColumns (the first row may have
// fewer pieces; the items left over compute nothing).
void ComputePiece(const RowsPlan& plan, std::int64_t item, RenderContext& ctx, ItemBuffer& out) {
    const std::int64_t rowIndex = plan.RowOf(item);
    const RowColumns& row = plan.ColumnsOf(rowIndex);
    const std::size_t first = static_cast<std::size_t>((item % plan.piecesPerRow) * kPieceColumns);
    if (first >= row.x.size()) return;
    const std::size_t count = std::min(row.x.size() - first, static_cast<std::size_t>(kPieceColumns));
    const Real80* x = row.x.data() + first;
    const Real80 y = plan.y[static_cast<std::size_t>(rowIndex - plan.rows.lo)];
    const PixelTable& pixels = *plan.pixels;
    const int size = pixels.PixelBytes();
    std::uint8_t* at = out.AddRun(ToInt32(plan.originY + rowIndex),
                                  ToInt32(plan.originX + row.columns.lo + static_cast<std::int64_t>(first)),
                                  static_cast<std::int32_t>(count), size);
    if (const RowFormulaFn rowFormula = RowFormulaOf(ctx)) {
        RowSink sink{plan, at, size};
        rowFormula(ctx, x, count, y, RowSink::Take, &sink);
        return;
    }
    const FormulaFn formula = ctx.formula;
    for (std::size_t i = 0; i < count; ++i) {
        ctx.pointX = x[i];
        ctx.pointY = y;
        const std::uint16_t r = formula(ctx, x[i], y);
        pixels.Store(at, MapColor(plan.params, ctx, r));
        at += size;
    }
}

// `count` rows from `first` on with nothing on the screen: only their polls.
bool PassQuietRows(FractalEngine& engine, Machine& machine, std::int64_t first, std::int64_t count,
                   const RowDone& rowDone) {
    if (count <= 0) return true;
    const RowsPassed passed = PassRows(engine, machine, count);
    rowDone(first + passed.rows - 1);
    return !passed.escaped;
}

}  // namespace

bool DrawNormalRows(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options,
                    const NormalRows& area, const RowDone& rowDone) {
    if (area.rows.Empty()) return true;
    const PlotArea screen = sink.Area();
    const Interval screenColumns = OnScreen(engine.originX, screen.width);

    RowsPlan plan;
    plan.params = engine.params;
    plan.originX = engine.originX;
    plan.originY = engine.originY;
    plan.firstRow = area.rows.lo;
    plan.rows = Intersect(area.rows, RowsOnScreen(engine.originY, screen));

    const std::int64_t above = plan.rows.Empty() ? area.rows.Size() : plan.rows.lo - area.rows.lo;
    if (!PassQuietRows(engine, machine, area.rows.lo, above, rowDone)) return false;
    if (plan.rows.Empty()) return true;

    plan.firstColumns = ColumnsFrom(engine, area.firstColumn, area.columns.hi, screenColumns);
    plan.columns = ColumnsFrom(engine, area.columns.lo, area.columns.hi, screenColumns);
    plan.y = DescendingRun(WalkY(engine, area.rows.lo), engine.stepY, plan.rows.lo - area.rows.lo, plan.rows.Size());
    const std::int64_t widest = std::max(plan.firstColumns.columns.Size(), plan.columns.columns.Size());
    plan.piecesPerRow = std::max<std::int64_t>(1, (widest + kPieceColumns - 1) / kPieceColumns);

    const PixelTable pixels(engine, sink.Bits());
    plan.pixels = &pixels;
    PassPool pool(options);
    bool escaped = false;
    RunInOrder(
        pool.Get(), engine.context, plan.rows.Size() * plan.piecesPerRow,
        [&plan](std::int64_t item, RenderContext& ctx, ItemBuffer& out) { ComputePiece(plan, item, ctx, out); },
        [&](std::int64_t item, const ItemBuffer& pixels) {
            sink.Plot(pixels);
            if (!plan.EndsRow(item)) return true;
            rowDone(plan.RowOf(item));
            sink.RowsFinished(plan.originY + plan.RowOf(item) + 1);
            escaped = PollEscape(engine, machine);
            return !escaped;
        },
        RowsWindow(pool.Get(), plan.piecesPerRow, pixels.PixelBytes()));
    if (escaped) return false;

    return PassQuietRows(engine, machine, plan.rows.hi + 1, area.rows.hi - plan.rows.hi, rowDone);
}

}  // namespace vessantor
