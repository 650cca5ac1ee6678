#pragma once
// Puts the machine's picture into window pixels as its layout lays it out:
// every window pixel shows the picture pixel that PictureX and PictureY
// name for it. Rows scaled on their own give exactly the window rows that
// the whole picture scaled gives there, so a window that is sent only the
// rows that changed still shows the picture as it is, at every scale.
#include <cstdint>

#include "frontend/picture_layout.hpp"

namespace vessantor {

// Window rows first .. end - 1; none when end <= first.
struct WindowRows {
    int first = 0;
    int end = 0;
    int Count() const { return end > first ? end - first : 0; }
};

// The window rows that show picture rows firstRow..lastRow.
WindowRows WindowRowsOf(const PictureLayout& layout, int firstRow, int lastRow);

// Writes the window rows that show picture rows firstRow..lastRow, each
// layout.width pixels from the picture's left edge: window row
// WindowRowsOf(...).first + i goes to out + i * outPitch. `picture` holds
// layout.pictureWidth x layout.pictureHeight pixels.
void ScalePictureRows(const PictureLayout& layout, const std::uint32_t* picture, int firstRow, int lastRow,
                      std::uint32_t* out, int outPitch);

}  // namespace vessantor
