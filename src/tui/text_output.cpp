/*
 * Writes characters and colours into the text screen held by the Machine. The colour setters
 * change one shared attribute byte, and PutText and ClearScreen stamp it on the cells they write,
 * so colours are set first and text follows. PutText moves the cursor through GotoCell and then
 * reapplies the stored cursor shape. DrawShadow uses the same path, so it changes the shared
 * attribute and the cursor position too.
 */
#include "tui/text_output.hpp"

#include <algorithm>

namespace vessantor {

namespace {

bool OnScreen(int column, int row) { return column >= 1 && column <= kTextColumns && row >= 1 && row <= kTextRows; }

}  // namespace

// A negative n gives an empty view. The view points into the constant kBlanks80, so it stays valid
// for the whole run.
std::string_view Blanks(int n) { return kBlanks80.substr(0, static_cast<std::size_t>(std::clamp(n, 0, 80))); }

void SetForeground(Machine& machine, std::uint8_t color) {
    std::uint8_t& attribute = machine.video.text.attribute;
    // Example: colour 0x1E over attribute 0x17 keeps background 0x10, takes foreground 0x0E and
    // adds blink 0x80, giving 0x9E.
    const std::uint8_t blink = (color & 0xF0) != 0 ? 0x80 : 0x00;
    attribute = static_cast<std::uint8_t>((attribute & 0x70) | (color & 0x0F) | blink);
}

void SetBackground(Machine& machine, std::uint8_t color) {
    std::uint8_t& attribute = machine.video.text.attribute;
    // Cutting the colour to three bits keeps it out of the blink bit: colour 9 becomes 1.
    attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((color & 0x07) << 4));
}

std::uint8_t CurrentAttribute(const Machine& machine) { return machine.video.text.attribute; }

void InitTextOutput(Machine& machine) { SetCursorShapeWord(machine, kCursorHidden); }

void SetCursorShapeWord(Machine& machine, std::uint16_t shape) {
    machine.video.text.cursorShape = shape;
    SetCursorShape(machine, shape);
}

void SetCursorShape(Machine& machine, std::uint16_t shape) {
    TextScreen& text = machine.video.text;
    text.cursorStart = static_cast<std::uint8_t>(shape >> 8);
    text.cursorEnd = static_cast<std::uint8_t>(shape & 0xFF);
    text.cursorHidden = (text.cursorStart & 0x20) != 0;
}

void GotoCell(Machine& machine, int column, int row) {
    if (!OnScreen(column, row)) return;
    machine.video.text.cursorColumn = column;
    machine.video.text.cursorRow = row;
}

void PutText(Machine& machine, int column, int row, std::string_view text) {
    TextScreen& screen = machine.video.text;
    if (OnScreen(column, row)) {
        for (const char c : text) {
            // Tested before the write, because the wrap after cell (80, 25) leaves row at 26.
            if (row > kTextRows) break;
            screen.Char(column, row) = static_cast<std::uint8_t>(c);
            screen.Attr(column, row) = screen.attribute;
            if (++column > kTextColumns) {
                column = 1;
                ++row;
            }
        }
        // After the bottom-right cell the cursor stays in it: nothing scrolls.
        if (row > kTextRows) {
            column = kTextColumns;
            row = kTextRows;
        }
        GotoCell(machine, column, row);
    }
    SetCursorShape(machine, screen.cursorShape);
}

std::uint8_t ReadCharAt(const Machine& machine, int column, int row) {
    if (!OnScreen(column, row)) return 0;
    return machine.video.text.Char(column, row);
}

void DrawShadow(Machine& machine, int x1, int y1, int x2, int y2) {
    SetForeground(machine, 8);
    SetBackground(machine, 0);
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (!OnScreen(x, y)) continue;
            // Each cell gets its own character back, so only its attribute changes. The shared
            // attribute is left at 0x08.
            const char c = static_cast<char>(ReadCharAt(machine, x, y));
            PutText(machine, x, y, std::string_view(&c, 1));
        }
    }
}

void ClearScreen(Machine& machine) {
    TextScreen& screen = machine.video.text;
    for (int row = 1; row <= kTextRows; ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            screen.Char(column, row) = ' ';
            screen.Attr(column, row) = screen.attribute;
        }
    }
    GotoCell(machine, 1, 1);
}

}  // namespace vessantor
