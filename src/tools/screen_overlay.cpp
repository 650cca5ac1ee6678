/*
 * Draws a box of text lines over the picture and later restores the pixels beneath. Show has the
 * device cover the area and keeps the resulting count of covered areas in depth_; Hide uncovers
 * only while that count still matches. ShowHelpOverlay puts both around a wait for one key.
 */
#include "tools/screen_overlay.hpp"

#include <algorithm>

#include "graphics/frame_text.hpp"
#include "graphics/graphics_device.hpp"
#include "host/psf_font.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {

void ScreenOverlay::Show(GraphicsDevice& device, const GlyphFont& font, OverlayPlace place,
                         const std::vector<std::string>& lines) {
    // Hiding first keeps a second Show from leaving the earlier area covered with its depth
    // forgotten.
    Hide(device);
    if (font.height <= 0) return;
    const int columns = (device.MaxX() + 1) / GlyphFont::kWidth;
    const int rows = (device.MaxY() + 1) / font.height;
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    const int width = std::min(static_cast<int>(longest) + 2, columns);
    const int height = std::min(static_cast<int>(lines.size()) + 2, rows);
    // Under 3 cells either way the border leaves no room for text; an empty list gives height 2
    // and shows nothing.
    if (width < 3 || height < 3) return;
    const int left = 1;
    const int top = place == OverlayPlace::TopLeft ? 1 : rows - height + 1;

    // Cells count from 1 and the far corner is inclusive, hence the - 1: with 8 x 8 cells, a box
    // 10 wide and 4 high at the top left covers x 0..79 and y 0..31.
    device.Cover((left - 1) * GlyphFont::kWidth, (top - 1) * font.height, (left - 1 + width) * GlyphFont::kWidth - 1,
                 (top - 1 + height) * font.height - 1);
    depth_ = device.CoveredAreas();
    const std::uint8_t light = device.ColourCount() == 256 ? 15 : 255;
    const PixelColour text{light, light, light};
    const PixelColour ground{0, 0, 0};
    const std::string blank(static_cast<std::size_t>(width), ' ');
    for (int row = 0; row < height; ++row) {
        std::string cells = blank;
        const int line = row - 1;
        if (line >= 0 && line < static_cast<int>(lines.size())) {
            const std::string& content = lines[static_cast<std::size_t>(line)];
            cells.replace(1, std::min(content.size(), cells.size() - 2), content, 0, cells.size() - 2);
        }
        DrawCellText(device, font, left, top + row, cells, text, ground);
    }
}

void ScreenOverlay::Hide(GraphicsDevice& device) {
    // An overlay that something else has already taken down (a mode set, the
    // screen store) is gone: nothing of it is left to put back.
    if (depth_ != 0 && device.CoveredAreas() == depth_) device.Uncover();
    depth_ = 0;
}

void ShowHelpOverlay(GraphicsDevice& device, const GlyphFont& font, const std::vector<std::string>& lines) {
    ScreenOverlay help;
    help.Show(device, font, OverlayPlace::TopLeft, lines);
    Machine& machine = device.machine();
    if (ReadKey(machine) == 0) ReadKey(machine);
    help.Hide(device);
}

}  // namespace vessantor
