// The Normal pass: every pixel of the window, columns 0..spanX and rows
// 0..spanY, scan line by scan line from the resume position.
#include <algorithm>
#include <limits>

#include "engine/draw.hpp"
#include "engine/normal_rows.hpp"

namespace vessantor {

void DrawNormal(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options) {
    FractalParams& params = engine.params;
    if (params.posy > engine.spanY || engine.context.formula == nullptr) return;

    const std::int64_t rowsTotal = static_cast<std::int64_t>(engine.spanY) + 1;
    const NormalRows area{{params.posy, engine.spanY}, params.posx, {0, engine.spanX}};
    // After a complete drawing posy is the row past the window; a window
    // whose last row is the largest a record can hold ends on that row, so
    // that a further Draw draws it again rather than the whole window.
    DrawNormalRows(engine, sink, machine, options, area, [&](std::int64_t row) {
        params.posx = 0;
        params.posy = ToInt32(std::min<std::int64_t>(row + 1, std::numeric_limits<std::int32_t>::max()));
        ReportProgress(options, row + 1, rowsTotal);
    });
}

}  // namespace vessantor
