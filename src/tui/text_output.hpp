#pragma once
// Character-cell output on the 80 x 25 text screen at absolute positions
// (columns 1..80, rows 1..25). Writing never scrolls: text runs on into the
// next row at the right edge and what would fall past the bottom-right cell
// is dropped, as is text that starts outside the screen.
#include <cstdint>
#include <string_view>

#include "platform/machine.hpp"

namespace vessantor {

inline constexpr std::string_view kBlanks80 =
    "                                                                                ";
// The first n characters of Blanks80 (n is cut to 80).
std::string_view Blanks(int n);

inline constexpr std::uint16_t kCursorHidden = 0x2000;
inline constexpr std::uint16_t kCursorUnderline = 0x0607;

// Foreground c AND 15, blink when c has any of bits 4-7; background kept.
void SetForeground(Machine& machine, std::uint8_t color);
// Background c AND 7; foreground and blink kept.
void SetBackground(Machine& machine, std::uint8_t color);
std::uint8_t CurrentAttribute(const Machine& machine);

// Start-up of the text toolkit: the cursor is hidden from now on.
void InitTextOutput(Machine& machine);
// The cursor shape word that every write hands to the BIOS (CursorShape).
void SetCursorShapeWord(Machine& machine, std::uint16_t shape);
// INT 10h function 01h: high byte start scan line, low byte end; bit 5 of
// the start hides the cursor.
void SetCursorShape(Machine& machine, std::uint16_t shape);
// Moves the output position (the hardware cursor); ignored off the screen.
void GotoCell(Machine& machine, int column, int row);

// Writes the text from (column, row) in the current attribute, then hands
// the cursor shape to the BIOS; the cursor ends after the last character.
void PutText(Machine& machine, int column, int row, std::string_view text);
// The character in a cell; 0 off the screen. The output position is kept.
std::uint8_t ReadCharAt(const Machine& machine, int column, int row);
// Turns the cells x1..x2, y1..y2 dark grey on black, keeping their characters.
void DrawShadow(Machine& machine, int x1, int y1, int x2, int y2);
// Blanks the whole screen in the current attribute.
void ClearScreen(Machine& machine);

}  // namespace vessantor
