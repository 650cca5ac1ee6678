// The Normal pass: every pixel of the window but its last column and row,
// scan line by scan line from the resume position.
#include <algorithm>
#include <vector>

#include "engine/colouring.hpp"
#include "engine/draw.hpp"
#include "engine/pass_support.hpp"
#include "engine/two_pixel_kernel.hpp"

namespace vessantor {

namespace {

// The plane x of each on-screen column of a row whose first column is
// `start`: x starts at xmin + start * stepX and moves by repeated addition.
struct RowColumns {
    Interval columns;
    std::vector<Real80> x;
};

RowColumns ColumnsFrom(const FractalEngine& engine, std::int32_t start, Interval onScreen) {
    RowColumns row;
    row.columns = Intersect({start, static_cast<std::int64_t>(engine.spanX) - 1}, onScreen);
    if (row.columns.Empty()) return row;
    const Real80 first = engine.params.xmin + static_cast<Real80>(start) * engine.stepX;
    row.x = AscendingRun(first, engine.stepX, row.columns.lo - start, row.columns.Size());
    return row;
}

// Rows are computed in pieces of at most this many columns, so that the
// pieces of an expensive row (the set's interior at a high limit) spread over
// the workers and no core is left idle while the last rows finish. The
// calling thread still writes and polls whole rows.
constexpr std::int64_t kPieceColumns = 160;

// Everything the workers read, fixed before the first row is handed out.
struct NormalPlan {
    FractalParams params;       // the record as the colouring sees it
    const PixelTable* pixels = nullptr;
    std::int32_t originX = 0, originY = 0;
    std::int64_t resumeRow = 0; // the row that starts at the resume column
    Interval rows;              // on-screen rows still to draw
    RowColumns resumeColumns;   // the first row's columns
    RowColumns columns;         // every later row's columns
    std::vector<Real80> y;      // plane y of each row of `rows`
    std::int64_t piecesPerRow = 1;

    const RowColumns& ColumnsOf(std::int64_t row) const { return row == resumeRow ? resumeColumns : columns; }
    std::int64_t RowOf(std::int64_t item) const { return rows.lo + item / piecesPerRow; }
    bool EndsRow(std::int64_t item) const { return item % piecesPerRow == piecesPerRow - 1; }
};

struct RowSink {
    const NormalPlan& plan;
    std::uint8_t* first;
    int size;

    static void Take(void* data, std::size_t index, std::uint16_t result, RenderContext& ctx) {
        const RowSink& sink = *static_cast<const RowSink*>(data);
        sink.plan.pixels->Store(sink.first + index * static_cast<std::size_t>(sink.size),
                                MapColor(sink.plan.params, ctx, result));
    }
};

// One on-screen run per piece: a row's columns are a single interval, and
// its pieces cut it into stretches of kPieceColumns (the resume row may have
// fewer pieces; the items left over compute nothing).
void ComputePiece(const NormalPlan& plan, std::int64_t item, RenderContext& ctx, ItemBuffer& out) {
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

// Rows with nothing on the screen: only their polls. False after an Esc.
bool PassNormalRows(FractalEngine& engine, Machine& machine, std::int64_t count, const DrawOptions& options) {
    if (count <= 0) return true;
    const RowsPassed passed = PassRows(engine, machine, count);
    engine.params.posx = 0;
    engine.params.posy = ToInt32(engine.params.posy + passed.rows);
    ReportProgress(options, engine.params.posy, engine.spanY);
    return !passed.escaped;
}

}  // namespace

void DrawNormal(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    FractalParams& params = engine.params;
    if (!(params.posy < engine.spanY) || engine.context.formula == nullptr) return;

    const ScreenExtent screen = PlotExtent(device);
    const Interval screenColumns = OnScreen(engine.originX, screen.width);

    NormalPlan plan;
    plan.params = params;
    plan.originX = engine.originX;
    plan.originY = engine.originY;
    plan.resumeRow = params.posy;
    plan.rows = Intersect({params.posy, static_cast<std::int64_t>(engine.spanY) - 1},
                          OnScreen(engine.originY, screen.height));
    const Real80 resumeY = params.ymax - static_cast<Real80>(params.posy) * engine.stepY;

    const std::int64_t above = plan.rows.Empty() ? engine.spanY - plan.resumeRow : plan.rows.lo - plan.resumeRow;
    if (!PassNormalRows(engine, machine, above, options) || plan.rows.Empty()) return;

    plan.resumeColumns = ColumnsFrom(engine, params.posx, screenColumns);
    plan.columns = ColumnsFrom(engine, 0, screenColumns);
    plan.y = DescendingRun(resumeY, engine.stepY, plan.rows.lo - plan.resumeRow, plan.rows.Size());
    const std::int64_t widest = std::max(plan.resumeColumns.columns.Size(), plan.columns.columns.Size());
    plan.piecesPerRow = std::max<std::int64_t>(1, (widest + kPieceColumns - 1) / kPieceColumns);

    const PixelTable pixels(engine, device.bits);
    plan.pixels = &pixels;
    PassPool pool(options);
    bool escaped = false;
    RunInOrder(
        pool.Get(), engine.context, plan.rows.Size() * plan.piecesPerRow,
        [&plan](std::int64_t item, RenderContext& ctx, ItemBuffer& out) { ComputePiece(plan, item, ctx, out); },
        [&](std::int64_t item, const ItemBuffer& pixels) {
            PlotRuns(device, pixels);
            if (!plan.EndsRow(item)) return true;
            const std::int64_t row = plan.RowOf(item);
            params.posx = 0;
            params.posy = ToInt32(row + 1);
            ReportProgress(options, params.posy, engine.spanY);
            escaped = PollEscape(engine, machine);
            return !escaped;
        });
    if (escaped) return;

    PassNormalRows(engine, machine, engine.spanY - 1 - plan.rows.hi, options);
}

}  // namespace vessantor
