#pragma once
// Text on the graphics screen, drawn the way the BIOS writes characters in
// graphics modes: each character fills one cell of a grid (8 x 8 pixels with
// an 8-line font: 40 x 25 cells on the 320 x 200 screen), its glyph's pixels
// in the foreground colour and all others in the background colour. Works in
// every depth, pixel by pixel through PutPixel; cells that lie off the screen
// change nothing.
#include <string_view>

#include "graphics/pixels.hpp"

namespace vessantor {

class GraphicsDevice;
struct GlyphFont;

// The characters of `text` (code page 437 bytes) from cell (column, row),
// 1-based, to the right, without wrapping.
void DrawCellText(GraphicsDevice& device, const GlyphFont& font, int column, int row, std::string_view text,
                  PixelColour foreground, PixelColour background);

}  // namespace vessantor
