#pragma once
// Lines of text over the picture on a graphics screen that are never part
// of it: the help and the status of the picture tools. The pixels under the
// overlay are kept when it is shown and put back when it goes (the frame
// dumps and the screen store see the picture only), so a save, the store
// or a movie never carries it.
#include <cstddef>
#include <string>
#include <vector>

#include "graphics/pixels.hpp"

namespace vessantor {

class GraphicsDevice;
struct GlyphFont;

// Where an overlay stands: at the top left or the bottom left of the screen.
enum class OverlayPlace { TopLeft, BottomLeft };

class ScreenOverlay {
public:
    // The lines in the font's cells, one cell of border around them, in
    // light text on a dark ground (colour 15 on 0 in 256 colours, white on
    // black in the others); lines wider than the screen are cut. Shows
    // again when shown already.
    void Show(GraphicsDevice& device, const GlyphFont& font, OverlayPlace place, const std::vector<std::string>& lines);
    // Puts the pixels back; nothing when not shown. Overlays go in the
    // reverse order of their showing.
    void Hide(GraphicsDevice& device);
    bool shown() const { return depth_ != 0; }

private:
    std::size_t depth_ = 0;  // the device's covered areas with this one on top; 0: not shown
};

// Help on F1 on the graphics screens: the lines as an overlay at the top
// left until the next key (which does nothing else; both halves of an
// extended key are taken), then every pixel under it put back.
void ShowHelpOverlay(GraphicsDevice& device, const GlyphFont& font, const std::vector<std::string>& lines);

}  // namespace vessantor
