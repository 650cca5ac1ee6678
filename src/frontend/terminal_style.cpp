#include "frontend/terminal_style.hpp"

#include <array>

#include "frontend/screen_render.hpp"

namespace vessantor {

namespace {

// PC colour (blue = bit 0, red = bit 2) to the terminal's (red = bit 0).
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

int TerminalColour(int pcColour) { return kTerminalColour[pcColour & 7] + (pcColour & 8); }

int Luma(int pcColour) {
    const std::uint32_t rgb = kTextPalette[pcColour & 15];
    return static_cast<int>(((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11);
}

}  // namespace

CellStyle StyleOfAttribute(std::uint8_t attribute, const TerminalColourSupport& support) {
    const int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;
    const bool blinkBit = (attribute & 0x80) != 0;
    CellStyle style;
    style.blink = blinkBit && support.blink;
    if (blinkBit && !support.blink && support.colours >= 16) background |= 8;
    if (support.colours >= 16) {
        style.foreground = TerminalColour(foreground);
        style.background = TerminalColour(background);
    } else if (support.colours >= 8) {
        style.foreground = TerminalColour(foreground & 7);
        style.background = TerminalColour(background);
        style.bold = foreground >= 8;
    } else {
        // Dark on light or light on dark is all such a terminal can say.
        style.reverse = Luma(background) > Luma(foreground);
        style.bold = foreground >= 8;
    }
    return style;
}

}  // namespace vessantor
