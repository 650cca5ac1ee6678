#include "frontend/pc_keys.hpp"

#include <array>
#include <cctype>
#include <string_view>

namespace vessantor {

namespace {

// One key of the main block: its scan code, the character alone and with
// Shift, the Ctrl code (0 = none) and whether Alt gives a code.
struct MainKey {
    std::uint8_t scan;
    char plain;
    char shifted;
    std::uint8_t ctrl;
    bool alt;
};

constexpr std::array<MainKey, 47> kMainKeys = {{
    {0x02, '1', '!', 0, true},  {0x03, '2', '@', 0, true},  {0x04, '3', '#', 0, true},
    {0x05, '4', '$', 0, true},  {0x06, '5', '%', 0, true},  {0x07, '6', '^', 0x1E, true},
    {0x08, '7', '&', 0, true},  {0x09, '8', '*', 0, true},  {0x0A, '9', '(', 0, true},
    {0x0B, '0', ')', 0, true},  {0x0C, '-', '_', 0x1F, true}, {0x0D, '=', '+', 0, true},
    {0x10, 'q', 'Q', 0x11, true}, {0x11, 'w', 'W', 0x17, true}, {0x12, 'e', 'E', 0x05, true},
    {0x13, 'r', 'R', 0x12, true}, {0x14, 't', 'T', 0x14, true}, {0x15, 'y', 'Y', 0x19, true},
    {0x16, 'u', 'U', 0x15, true}, {0x17, 'i', 'I', 0x09, true}, {0x18, 'o', 'O', 0x0F, true},
    {0x19, 'p', 'P', 0x10, true}, {0x1A, '[', '{', 0x1B, true}, {0x1B, ']', '}', 0x1D, true},
    {0x1E, 'a', 'A', 0x01, true}, {0x1F, 's', 'S', 0x13, true}, {0x20, 'd', 'D', 0x04, true},
    {0x21, 'f', 'F', 0x06, true}, {0x22, 'g', 'G', 0x07, true}, {0x23, 'h', 'H', 0x08, true},
    {0x24, 'j', 'J', 0x0A, true}, {0x25, 'k', 'K', 0x0B, true}, {0x26, 'l', 'L', 0x0C, true},
    {0x27, ';', ':', 0, true},  {0x28, '\'', '"', 0, true}, {0x29, '`', '~', 0, true},
    {0x2B, '\\', '|', 0x1C, true}, {0x2C, 'z', 'Z', 0x1A, true}, {0x2D, 'x', 'X', 0x18, true},
    {0x2E, 'c', 'C', 0x03, true}, {0x2F, 'v', 'V', 0x16, true}, {0x30, 'b', 'B', 0x02, true},
    {0x31, 'n', 'N', 0x0E, true}, {0x32, 'm', 'M', 0x0D, true}, {0x33, ',', '<', 0, true},
    {0x34, '.', '>', 0, true},  {0x35, '/', '?', 0, true},
}};

// Alt with the digit row has codes of its own (Alt+1 = 78h .. Alt+= = 83h).
std::uint8_t AltScan(const MainKey& key) {
    if (key.scan >= 0x02 && key.scan <= 0x0D) return static_cast<std::uint8_t>(key.scan + 0x76);
    return key.scan;
}

const MainKey* FindMainKey(std::uint8_t character, bool& shifted) {
    for (const MainKey& key : kMainKeys) {
        if (static_cast<std::uint8_t>(key.plain) == character) {
            shifted = false;
            return &key;
        }
        if (static_cast<std::uint8_t>(key.shifted) == character) {
            shifted = true;
            return &key;
        }
    }
    return nullptr;
}

KeyStroke Stroke(std::uint8_t ascii, std::uint8_t scan) { return KeyStroke{ascii, scan}; }

// The BIOS codes of a key with no modifier, Shift, Ctrl, Alt; a code of
// FFFFh means the combination gives nothing.
struct NamedCodes {
    std::uint16_t plain, shift, ctrl, alt;
};

constexpr std::uint16_t kNone = 0xFFFF;

constexpr std::array<NamedCodes, 42> kNamedCodes = {{
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0x48E0, 0x48E0, 0x8DE0, 0x9800},  // Up
    {0x50E0, 0x50E0, 0x91E0, 0xA000},  // Down
    {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // Left
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // Right
    {0x47E0, 0x47E0, 0x77E0, 0x9700},  // Home
    {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // End
    {0x49E0, 0x49E0, 0x84E0, 0x9900},  // PgUp
    {0x51E0, 0x51E0, 0x76E0, 0xA100},  // PgDn
    {0x52E0, 0x52E0, 0x92E0, 0xA200},  // Ins
    {0x53E0, 0x53E0, 0x93E0, 0xA300},  // Del
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    // Keypad with NumLock off; Shift turns the digits back on.
    {0x5200, 0x5230, 0x9200, kNone},   // Kp0 (Ins)
    {0x4F00, 0x4F31, 0x7500, kNone},   // Kp1 (End)
    {0x5000, 0x5032, 0x9100, kNone},   // Kp2 (Down)
    {0x5100, 0x5133, 0x7600, kNone},   // Kp3 (PgDn)
    {0x4B00, 0x4B34, 0x7300, kNone},   // Kp4 (Left)
    {0x4C00, 0x4C35, 0x8F00, kNone},   // Kp5
    {0x4D00, 0x4D36, 0x7400, kNone},   // Kp6 (Right)
    {0x4700, 0x4737, 0x7700, kNone},   // Kp7 (Home)
    {0x4800, 0x4838, 0x8D00, kNone},   // Kp8 (Up)
    {0x4900, 0x4939, 0x8400, kNone},   // Kp9 (PgUp)
    {0x5300, 0x532E, 0x9300, kNone},   // KpDot (Del)
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // KpPlus
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // KpMinus
    {0x372A, 0x372A, 0x9600, 0x3700},  // KpStar
    {0xE02F, 0xE02F, 0x9500, 0xA400},  // KpSlash
}};

constexpr NamedCodes kKpEnterCodes{0xE00D, 0xE00D, 0xE00A, 0xA600};

}  // namespace

std::optional<KeyStroke> CharacterStroke(std::uint8_t character) {
    switch (character) {
        case 8: return Stroke(8, 0x0E);
        case 9: return Stroke(9, 0x0F);
        case 13: return Stroke(13, 0x1C);
        case 27: return Stroke(27, 0x01);
        case ' ': return Stroke(' ', 0x39);
        default: break;
    }
    if (character >= 0x80) return Stroke(character, 0);
    bool shifted = false;
    const MainKey* key = FindMainKey(character, shifted);
    if (key == nullptr) return std::nullopt;
    return Stroke(character, key->scan);
}

std::optional<KeyStroke> ModifiedCharacterStroke(std::uint8_t character, KeyModifier modifier) {
    if (modifier == KeyModifier::None) return CharacterStroke(character);
    if (character == ' ') return Stroke(' ', 0x39);
    bool shifted = false;
    const MainKey* key = FindMainKey(static_cast<std::uint8_t>(std::tolower(character)), shifted);
    if (key == nullptr) key = FindMainKey(character, shifted);
    if (key == nullptr) return std::nullopt;
    switch (modifier) {
        case KeyModifier::Shift: return Stroke(static_cast<std::uint8_t>(key->shifted), key->scan);
        case KeyModifier::Ctrl:
            if (key->scan == 0x03) return Stroke(0, 0x03);  // Ctrl+2 is the NUL character
            if (key->ctrl == 0) return std::nullopt;
            return Stroke(key->ctrl, key->scan);
        case KeyModifier::Alt: return Stroke(0, AltScan(*key));
        case KeyModifier::None: break;
    }
    return std::nullopt;
}

std::optional<KeyStroke> NamedKeyStroke(NamedKey key, KeyModifier modifier) {
    const auto index = static_cast<std::size_t>(key);
    const NamedCodes& codes = key == NamedKey::KpEnter ? kKpEnterCodes : kNamedCodes[index];
    std::uint16_t code = codes.plain;
    switch (modifier) {
        case KeyModifier::None: break;
        case KeyModifier::Shift: code = codes.shift; break;
        case KeyModifier::Ctrl: code = codes.ctrl; break;
        case KeyModifier::Alt: code = codes.alt; break;
    }
    if (code == kNone) return std::nullopt;
    return Stroke(static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8));
}

}  // namespace vessantor
