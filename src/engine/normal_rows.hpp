#pragma once
// Stretches of the Normal pass's pixels, computed on the workers and written
// row by row from the top with a keyboard poll after each row: the Normal
// pass itself, and the margins the Fast pass's grid leaves, which show
// exactly the pixels the Normal pass has there.
//
// The plane values are those of the Normal pass's walk from the window's
// top left corner: column c lies at xmin plus c single additions of stepX,
// row r at ymax minus r single subtractions of stepY, whichever row or
// column a stretch starts at. Only a walk that starts before the window (a
// negative resume position, which only a file holds) starts where the
// multiplication xmin + c * stepX (ymax - r * stepY) puts it.
#include <cstdint>
#include <functional>

#include "engine/pass_support.hpp"

namespace vessantor {

// Rows `rows` of the window, in order; the first from column `firstColumn`,
// every later one from columns.lo, all of them up to columns.hi.
struct NormalRows {
    Interval rows;
    std::int64_t firstColumn = 0;
    Interval columns;
};

// Told the last row done before each poll, once that row is on the screen:
// the caller keeps its position there. A run of rows with nothing on the
// screen is passed in one go and told by its last row.
using RowDone = std::function<void(std::int64_t row)>;

// Draws `area` into the sink, telling it each row through; false when an
// Esc ended it.
bool DrawNormalRows(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options,
                    const NormalRows& area, const RowDone& rowDone);

}  // namespace vessantor
