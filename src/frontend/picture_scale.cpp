/*
 * Scales a band of picture rows by picking the nearest pixel. WindowRowsOf turns the band into
 * window rows through TopOf, and ScalePictureRows fills those, finding each source row with
 * PictureY and each source column in a table worked out once per call.
 */
#include "frontend/picture_scale.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vessantor {

WindowRows WindowRowsOf(const PictureLayout& layout, int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, layout.pictureHeight - 1);
    if (firstRow > lastRow) return {};
    // The top of the row after the last is the exclusive end, so neighbouring bands meet without
    // gap or overlap.
    return {layout.TopOf(firstRow), layout.TopOf(lastRow + 1)};
}

void ScalePictureRows(const PictureLayout& layout, const std::uint32_t* picture, int firstRow, int lastRow,
                      std::uint32_t* out, int outPitch) {
    const WindowRows rows = WindowRowsOf(layout, firstRow, lastRow);
    if (rows.Count() == 0 || layout.width <= 0) return;
    std::vector<int> columns(static_cast<std::size_t>(layout.width));
    for (int c = 0; c < layout.width; ++c) {
        columns[static_cast<std::size_t>(c)] = std::clamp(layout.PictureX(layout.x + c), 0, layout.pictureWidth - 1);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * sizeof(std::uint32_t);
    // No clamped source row is -1, so the first row is scaled and previousOut is set before any
    // copy.
    int previousSource = -1;
    const std::uint32_t* previousOut = nullptr;
    for (int i = 0; i < rows.Count(); ++i) {
        // outPitch counts pixels, as out points to 32-bit values.
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(i) * outPitch;
        const int source = std::clamp(layout.PictureY(rows.first + i), 0, layout.pictureHeight - 1);
        // A picture scaled up repeats each row: copied once it is scaled.
        if (source == previousSource) {
            std::memcpy(target, previousOut, rowBytes);
            continue;
        }
        const std::uint32_t* from = picture + static_cast<std::ptrdiff_t>(source) * layout.pictureWidth;
        for (int c = 0; c < layout.width; ++c) target[c] = from[columns[static_cast<std::size_t>(c)]];
        previousSource = source;
        previousOut = target;
    }
}

}  // namespace vessantor
