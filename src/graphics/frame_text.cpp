/*
 * Paints a string cell by cell: DrawCellText turns each 1-based cell into 64-bit pixel
 * coordinates, CellOnGrid drops those out of range, and DrawCell fills the rest, leaving the
 * screen's right and bottom edges to PutPixel.
 */
#include "graphics/frame_text.hpp"

#include <cstdint>
#include <limits>

#include "graphics/graphics_device.hpp"
#include "host/psf_font.hpp"

namespace vessantor {

namespace {

// Cell positions far off any screen are dropped before their pixel
// coordinates could leave the 32-bit range.
bool CellOnGrid(std::int64_t x, std::int64_t y) {
    // Half the 32-bit range leaves room for the offsets DrawCell adds within a cell.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() / 2;
    return x >= 0 && y >= 0 && x < kLimit && y < kLimit;
}

void DrawCell(GraphicsDevice& device, const GlyphFont& font, std::int32_t left, std::int32_t top,
              std::uint8_t character, PixelColour foreground, PixelColour background) {
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < GlyphFont::kWidth; ++x)
            device.PutPixel(left + x, top + y, font.Pixel(character, x, y) ? foreground : background);
}

}  // namespace

void DrawCellText(GraphicsDevice& device, const GlyphFont& font, int column, int row, std::string_view text,
                  PixelColour foreground, PixelColour background) {
    // Widened before subtracting, so no int row can overflow; row 2 of an 8-line font gives 8.
    const std::int64_t top = (static_cast<std::int64_t>(row) - 1) * font.height;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int64_t left = (static_cast<std::int64_t>(column) - 1 + static_cast<std::int64_t>(i)) * GlyphFont::kWidth;
        if (!CellOnGrid(left, top)) continue;
        // The cast keeps characters above 127 from becoming negative glyph numbers.
        DrawCell(device, font, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                 static_cast<std::uint8_t>(text[i]), foreground, background);
    }
}

}  // namespace vessantor
