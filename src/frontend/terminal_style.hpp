#pragma once
// How a text cell's attribute byte shows on a terminal: the 16 text colours
// as the terminal's own 16 (the PC counts blue, green, red; terminals red,
// green, blue), bold for the bright half where a terminal has only 8, and
// reverse video where it has no colour at all. Bit 7 blinks where the
// terminal can blink; elsewhere it shows as the bright background a VGA
// card gives it with blinking switched off, when the terminal has 16
// colours.
#include <cstdint>

namespace vessantor {

struct TerminalColourSupport {
    int colours = 8;     // what the terminal description says (0: none)
    bool blink = false;  // it can blink text
};

struct CellStyle {
    int foreground = 7;  // terminal colour numbers: 0 black, 1 red, 2 green, 4 blue...
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOfAttribute(std::uint8_t attribute, const TerminalColourSupport& support);

}  // namespace vessantor
