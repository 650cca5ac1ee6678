// Placeholders until the zoom box and the colour-map editor are built: the
// box takes the first rectangle at once, the editor returns, PAL files are
// neither read nor written.
#include "tools/colour_map_editor.hpp"
#include "tools/palette_file.hpp"
#include "tools/zoom_box.hpp"

namespace vessantor {

void SelectZoomBox(GraphicsDevice&, std::int16_t xmin, std::int16_t ymin, std::int16_t xmax, std::int16_t ymax,
                   ZoomBox& box) {
    box = ZoomBox{xmin + 5, ymin + 5, xmax - 5, ymax - 5};
}

std::uint8_t LoadPaletteFile(const std::string&, Palette&) { return 1; }

std::uint8_t SavePaletteFile(GraphicsDevice&, const std::string&) { return 1; }

void EditColourMap(GraphicsDevice&, const std::string&) {}

}  // namespace vessantor
