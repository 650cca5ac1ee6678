#pragma once
// The colour text screen of the emulated PC: 80 x 25 cells at segment B800h,
// each a character byte followed by an attribute byte, plus the cursor.
#include <array>
#include <cstdint>

namespace vessantor {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

struct TextScreen {
    std::array<std::uint8_t, kTextColumns * kTextRows * 2> memory{};
    int cursorColumn = 1;  // 1-based, as the program counts
    int cursorRow = 1;
    std::uint8_t cursorStart = 6;  // scan lines of the cursor shape (BIOS 01h)
    std::uint8_t cursorEnd = 7;
    bool cursorHidden = false;

    // The console writer's state: the attribute that written text takes and
    // the cursor shape handed to the BIOS after every write (2000h hidden).
    std::uint8_t attribute = 0x07;
    std::uint16_t cursorShape = 0x2000;

    std::uint8_t& Char(int column, int row) { return memory[((row - 1) * kTextColumns + (column - 1)) * 2]; }
    std::uint8_t& Attr(int column, int row) { return memory[((row - 1) * kTextColumns + (column - 1)) * 2 + 1]; }
    std::uint8_t Char(int column, int row) const { return memory[((row - 1) * kTextColumns + (column - 1)) * 2]; }
    std::uint8_t Attr(int column, int row) const { return memory[((row - 1) * kTextColumns + (column - 1)) * 2 + 1]; }
};

}  // namespace vessantor
