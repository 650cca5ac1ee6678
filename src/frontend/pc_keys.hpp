#pragma once
// The key strokes a PC keyboard with a US layout puts into the BIOS buffer:
// the character and the scan code of every key, alone and with Shift, Ctrl
// or Alt, as INT 16h function 10h (enhanced keyboard) reports them. The SDL
// window and the key scripts both build their strokes here.
#include <cstdint>
#include <optional>

#include "platform/input_state.hpp"

namespace vessantor {

enum class KeyModifier : std::uint8_t { None, Shift, Ctrl, Alt };

enum class NamedKey : std::uint8_t {
    Enter, Esc, Tab, Backspace, Space,
    // The grey cursor block of the enhanced keyboard.
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // The numeric keypad, NumLock off.
    Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
    KpDot, KpPlus, KpMinus, KpStar, KpSlash, KpEnter,
};

// The grey cursor keys give E0h as their character, keypad keys 00h: the
// zoom box tells them apart by it.
inline constexpr std::uint8_t kGreyKeyCharacter = 0xE0;

// A character as typed: ASCII 32..126 with the key that makes it (Shift
// included), code page 437 characters above 127 with scan code 0 (as the
// Alt + keypad entry delivers them), and the control characters of Enter,
// Tab, Backspace and Esc. None for other control values.
std::optional<KeyStroke> CharacterStroke(std::uint8_t character);

// A character key held with a modifier: Shift gives the shifted character,
// Ctrl the control code (Ctrl+A = 01h, scan 1Eh), Alt the scan code with
// character 0. None where the PC has no code for the combination.
std::optional<KeyStroke> ModifiedCharacterStroke(std::uint8_t character, KeyModifier modifier);

// A named key alone or with one modifier; none where the BIOS gives nothing
// (Alt with keypad digits starts a character entry instead).
std::optional<KeyStroke> NamedKeyStroke(NamedKey key, KeyModifier modifier);

}  // namespace vessantor
