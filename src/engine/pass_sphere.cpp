// The Sphere pass: the plane wrapped onto a turned sphere by stereographic
// projection; the disc of its front half is drawn, row by row.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/colouring.hpp"
#include "engine/draw.hpp"
#include "engine/pass_support.hpp"

namespace vessantor {

namespace {

constexpr Real80 kPi = 3.14159265358979323846264338327950288L;

// The radians of an angle in degrees, multiplied by pi before the division.
Real80 Radians(Real80 degrees) { return degrees * kPi / 180.0L; }

// What the projection reads, copied so that workers never look at the record
// the calling thread is updating.
struct SphereGeometry {
    std::int64_t centreX = 0;
    std::int64_t centreY = 0;
    std::int64_t radius = 0;
    Real80 planeCentreRe = 0;
    Real80 planeCentreIm = 0;
    Real80 scale = 0;
    Matrix3 rotX{};
    Matrix3 rotY{};
};

SphereGeometry GeometryOf(const FractalEngine& engine, const RenderContext& ctx) {
    return {engine.params.sphereCenterX, engine.params.sphereCenterY, engine.params.sphereRadius,
            engine.planeCenterRe,        engine.planeCenterIm,        engine.sphereScale,
            ctx.rotX,                    ctx.rotY};
}

// Pixel coordinates are taken at full width: a 16-bit coordinate would fold
// columns beyond 32767 of a wide window back onto the disc.
// Far-off pixels (a resume row from a file can lie billions of rows away)
// are rejected before squaring, so the squares always fit.
bool OnDisc(const SphereGeometry& g, std::int64_t px, std::int64_t py) {
    const std::int64_t dx = px - g.centreX;
    const std::int64_t dy = py - g.centreY;
    const std::int64_t r = g.radius < 0 ? -g.radius : g.radius;
    if (dx > r || -dx > r || dy > r || -dy > r) return false;
    const auto square = [](std::int64_t v) { return static_cast<std::uint64_t>(v * v); };
    return square(dx) + square(dy) <= square(r);
}

bool Project(const SphereGeometry& g, std::int64_t px, std::int64_t py, Real80& re, Real80& im) {
    if (!OnDisc(g, px, py)) return false;
    const std::int64_t dx = px - g.centreX;
    const std::int64_t dy = py - g.centreY;
    const Real80 r = static_cast<Real80>(g.radius);
    const Real80 u = static_cast<Real80>(dx) / r;
    const Real80 v = static_cast<Real80>(dy) / r;
    const Real80 w = -std::sqrt(std::fabs(1.0L - (u * u + v * v)));
    const Vector3 turnedY = RotateVector(u, v, w, g.rotY);
    const Vector3 turned = RotateVector(turnedY.x, turnedY.y, turnedY.z, g.rotX);
    if (turned.z == 1.0L) {  // the projection pole
        re = g.planeCentreRe;
        im = g.planeCentreIm;
        return true;
    }
    re = (turned.x / (1.0L - turned.z)) * g.scale + g.planeCentreRe;
    im = (turned.y / (1.0L - turned.z)) * g.scale - g.planeCentreIm;
    return true;
}

struct SpherePlan {
    FractalParams params;
    const PixelTable* pixels = nullptr;
    std::int32_t originX = 0, originY = 0;
    SphereGeometry geometry;
    std::int64_t resumeRow = 0;
    std::int64_t resumeColumn = 0;
    std::int64_t rowStart = 0;  // first column of every later row
    std::int64_t rowEnd = 0;    // one past the last column of a row
    Interval rows;              // on-screen rows still to draw
    Interval screenColumns;

    std::int64_t StartOf(std::int64_t row) const { return row == resumeRow ? resumeColumn : rowStart; }
    Interval ColumnsOf(std::int64_t row) const { return Intersect({StartOf(row), rowEnd - 1}, screenColumns); }
    // posx once a row is through: its start, or the row end when that is further.
    std::int64_t EndOf(std::int64_t row) const { return std::max(StartOf(row), rowEnd); }
};

// The columns from `first` on, up to `last`, that lie on the disc in one
// stretch: a run of pixels to compute, empty when `first` is off the disc.
Interval DiscStretch(const SpherePlan& plan, std::int64_t row, std::int64_t first, std::int64_t last) {
    Interval stretch{first, first - 1};
    while (stretch.hi < last && OnDisc(plan.geometry, stretch.hi + 1, row)) ++stretch.hi;
    return stretch;
}

void ComputeStretch(const SpherePlan& plan, std::int64_t row, Interval stretch, RenderContext& ctx, ItemBuffer& out) {
    const PixelTable& pixels = *plan.pixels;
    const int size = pixels.PixelBytes();
    std::uint8_t* at = out.AddRun(ToInt32(plan.originY + row), ToInt32(plan.originX + stretch.lo),
                                  static_cast<std::int32_t>(stretch.Size()), size);
    const FormulaFn formula = ctx.formula;
    for (std::int64_t column = stretch.lo; column <= stretch.hi; ++column) {
        Real80 re = 0, im = 0;
        Project(plan.geometry, column, row, re, im);
        ctx.pointX = re;
        ctx.pointY = im;
        const std::uint16_t r = formula(ctx, re, im);
        pixels.Store(at, MapColor(plan.params, ctx, r));
        at += size;
    }
}

// Pixels off the disc are neither computed nor plotted: each stretch of the
// row that lies on it becomes one run.
void ComputeRow(const SpherePlan& plan, std::int64_t item, RenderContext& ctx, ItemBuffer& out) {
    const std::int64_t row = plan.rows.lo + item;
    const Interval columns = plan.ColumnsOf(row);
    for (std::int64_t column = columns.lo; column <= columns.hi;) {
        const Interval stretch = DiscStretch(plan, row, column, columns.hi);
        if (stretch.Empty()) {
            ++column;
            continue;
        }
        ComputeStretch(plan, row, stretch, ctx, out);
        column = stretch.hi + 1;
    }
}

// After row `row` has been passed: an Esc leaves posy on it, otherwise the
// next row starts at the disc's left edge.
void FinishRow(FractalEngine& engine, const SpherePlan& plan, std::int64_t row, bool escaped) {
    if (escaped) {
        engine.params.posx = ToInt32(plan.EndOf(row));
        engine.params.posy = ToInt32(row);
        return;
    }
    engine.params.posx = ToInt32(plan.rowStart);
    engine.params.posy = ToInt32(row + 1);
}

void Report(const DrawOptions& options, const SpherePlan& plan, std::int64_t nextRow) {
    const std::int64_t top = plan.geometry.centreY - plan.geometry.radius;
    ReportProgress(options, nextRow - top, 2 * plan.geometry.radius);
}

// Rows from `first` on with nothing on the screen. False after an Esc.
bool PassSphereRows(FractalEngine& engine, Machine& machine, const SpherePlan& plan, std::int64_t first,
                    std::int64_t count, const DrawOptions& options) {
    if (count <= 0) return true;
    const RowsPassed passed = PassRows(engine, machine, count);
    FinishRow(engine, plan, first + passed.rows - 1, passed.escaped);
    Report(options, plan, first + passed.rows);
    return !passed.escaped;
}

}  // namespace

Matrix3 RotationX(Real80 angle) {
    const Real80 t = Radians(angle);
    const Real80 c = std::cos(t), s = std::sin(t);
    return {{{1.0L, 0.0L, 0.0L}, {0.0L, c, s}, {0.0L, -s, c}}};
}

Matrix3 RotationY(Real80 angle) {
    const Real80 t = Radians(angle);
    const Real80 c = std::cos(t), s = std::sin(t);
    return {{{c, 0.0L, s}, {0.0L, 1.0L, 0.0L}, {-s, 0.0L, c}}};
}

Vector3 RotateVector(Real80 x, Real80 y, Real80 z, const Matrix3& m) {
    return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
            m[2][0] * x + m[2][1] * y + m[2][2] * z};
}

bool SphereToPlane(std::int32_t px, std::int32_t py, const FractalEngine& engine, const RenderContext& ctx,
                   Real80& re, Real80& im) {
    return Project(GeometryOf(engine, ctx), px, py, re, im);
}

void DrawSphere(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options) {
    engine.context.rotX = RotationX(engine.params.Xwinkel);
    engine.context.rotY = RotationY(engine.params.Ywinkel);

    FractalParams& params = engine.params;
    SpherePlan plan;
    plan.params = params;
    plan.originX = engine.originX;
    plan.originY = engine.originY;
    plan.geometry = GeometryOf(engine, engine.context);
    const std::int64_t rowsEnd = plan.geometry.centreY + plan.geometry.radius;
    if (!(params.posy < rowsEnd) || engine.context.formula == nullptr) return;

    const PlotArea screen = sink.Area();
    plan.resumeRow = params.posy;
    plan.resumeColumn = params.posx;
    plan.rowStart = plan.geometry.centreX - plan.geometry.radius;
    plan.rowEnd = plan.geometry.centreX + plan.geometry.radius;
    plan.screenColumns = OnScreen(engine.originX, screen.width);
    plan.rows = Intersect({plan.resumeRow, rowsEnd - 1}, RowsOnScreen(engine.originY, screen));

    const std::int64_t above = plan.rows.Empty() ? rowsEnd - plan.resumeRow : plan.rows.lo - plan.resumeRow;
    if (!PassSphereRows(engine, machine, plan, plan.resumeRow, above, options) || plan.rows.Empty()) return;

    const PixelTable pixels(engine, sink.Bits());
    plan.pixels = &pixels;
    PassPool pool(options);
    bool escaped = false;
    RunInOrder(
        pool.Get(), engine.context, plan.rows.Size(),
        [&plan](std::int64_t item, RenderContext& ctx, ItemBuffer& out) { ComputeRow(plan, item, ctx, out); },
        [&](std::int64_t item, const ItemBuffer& pixels) {
            const std::int64_t row = plan.rows.lo + item;
            sink.Plot(pixels);
            sink.RowsFinished(plan.originY + row + 1);
            escaped = PollEscape(engine, machine);
            FinishRow(engine, plan, row, escaped);
            Report(options, plan, row + 1);
            return !escaped;
        });
    if (escaped) return;

    PassSphereRows(engine, machine, plan, plan.rows.hi + 1, rowsEnd - 1 - plan.rows.hi, options);
}

}  // namespace vessantor
