#pragma once
// The zoom box: a dotted rectangle over the finished picture, moved and sized
// with the keys or the mouse, that picks the region the next drawing shows.
// The pixels under the outline are saved before it is drawn and put back
// before it moves, so the picture itself is never damaged.
#include <cstdint>
#include <string>
#include <vector>

namespace vessantor {

class GraphicsDevice;
struct GlyphFont;

// Screen pixels; (x1, y1) upper left, (x2, y2) lower right.
struct ZoomBox {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// Lets the user pick a rectangle inside the picture bounds xmin..xmax,
// ymin..ymax; returns on Esc, Enter or both mouse buttons with the final
// rectangle in `box` (its incoming contents are ignored). The outline stays
// on the screen. With `helpFont`, F1 (which the box otherwise ignores)
// shows its keys over the picture until the next key.
void SelectZoomBox(GraphicsDevice& device, std::int16_t xmin, std::int16_t ymin, std::int16_t xmax,
                   std::int16_t ymax, ZoomBox& box, const GlyphFont* helpFont = nullptr);

// What F1 shows in the box.
std::vector<std::string> ZoomBoxHelp();

}  // namespace vessantor
