/*
 * Turns an SDL keycode and its modifier bits into the stroke a PC program reads, by lookup in two
 * constant tables and a fallback for printable characters. Named keys are tried first, then the
 * keypad, whose result also depends on NumLock, then plain characters, where Caps Lock counts. The
 * full-screen test is separate and does not consult the tables. Nothing here keeps state, so the
 * same key and modifiers give the same answer.
 */
#include "frontend/sdl_keymap.hpp"

#include <array>

#include "frontend/pc_keys.hpp"

namespace vessantor {

namespace {

struct SdlName {
    SDL_Keycode key;
    NamedKey named;
};

// The size must match the number of entries: a larger one would leave zeroed entries at the end,
// and key 0 is SDLK_UNKNOWN, which would then match.
constexpr std::array<SdlName, 27> kSdlNamed = {{
    {SDLK_RETURN, NamedKey::Enter}, {SDLK_ESCAPE, NamedKey::Esc}, {SDLK_TAB, NamedKey::Tab},
    {SDLK_BACKSPACE, NamedKey::Backspace}, {SDLK_UP, NamedKey::Up}, {SDLK_DOWN, NamedKey::Down},
    {SDLK_LEFT, NamedKey::Left}, {SDLK_RIGHT, NamedKey::Right}, {SDLK_HOME, NamedKey::Home},
    {SDLK_END, NamedKey::End}, {SDLK_PAGEUP, NamedKey::PgUp}, {SDLK_PAGEDOWN, NamedKey::PgDn},
    {SDLK_INSERT, NamedKey::Ins}, {SDLK_DELETE, NamedKey::Del}, {SDLK_F1, NamedKey::F1},
    {SDLK_F2, NamedKey::F2}, {SDLK_F3, NamedKey::F3}, {SDLK_F4, NamedKey::F4}, {SDLK_F5, NamedKey::F5},
    {SDLK_F6, NamedKey::F6}, {SDLK_F7, NamedKey::F7}, {SDLK_F8, NamedKey::F8}, {SDLK_F9, NamedKey::F9},
    {SDLK_F10, NamedKey::F10}, {SDLK_F11, NamedKey::F11}, {SDLK_F12, NamedKey::F12},
    {SDLK_SPACE, NamedKey::Space},
}};

struct SdlKeypad {
    SDL_Keycode key;
    NamedKey named;
    char digit;  // what the key types with NumLock on; 0 = the same either way
};

constexpr std::array<SdlKeypad, 16> kSdlKeypad = {{
    {SDLK_KP_0, NamedKey::Kp0, '0'}, {SDLK_KP_1, NamedKey::Kp1, '1'}, {SDLK_KP_2, NamedKey::Kp2, '2'},
    {SDLK_KP_3, NamedKey::Kp3, '3'}, {SDLK_KP_4, NamedKey::Kp4, '4'}, {SDLK_KP_5, NamedKey::Kp5, '5'},
    {SDLK_KP_6, NamedKey::Kp6, '6'}, {SDLK_KP_7, NamedKey::Kp7, '7'}, {SDLK_KP_8, NamedKey::Kp8, '8'},
    {SDLK_KP_9, NamedKey::Kp9, '9'}, {SDLK_KP_PERIOD, NamedKey::KpDot, '.'}, {SDLK_KP_PLUS, NamedKey::KpPlus, 0},
    {SDLK_KP_MINUS, NamedKey::KpMinus, 0}, {SDLK_KP_MULTIPLY, NamedKey::KpStar, 0},
    {SDLK_KP_DIVIDE, NamedKey::KpSlash, 0}, {SDLK_KP_ENTER, NamedKey::KpEnter, 0},
}};

// One modifier wins when several are held, Ctrl before Alt before Shift: Ctrl+Shift+F1 is looked
// up as Ctrl+F1.
KeyModifier ModifierOf(std::uint16_t modifiers) {
    if (modifiers & KMOD_CTRL) return KeyModifier::Ctrl;
    if (modifiers & KMOD_ALT) return KeyModifier::Alt;
    if (modifiers & KMOD_SHIFT) return KeyModifier::Shift;
    return KeyModifier::None;
}

std::optional<KeyStroke> KeypadStroke(const SdlKeypad& pad, std::uint16_t modifiers) {
    const KeyModifier modifier = ModifierOf(modifiers);
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (pad.digit != 0 && numLock && modifier == KeyModifier::None) {
        // The digit with the keypad key's own scan code, as the BIOS gives it.
        const std::optional<KeyStroke> navigation = NamedKeyStroke(pad.named, KeyModifier::None);
        // With NumLock on, keypad 7 gives the character '7' and the scan code of Kp7; the scan
        // code is 0 if that key has no plain stroke.
        return KeyStroke{static_cast<std::uint8_t>(pad.digit), navigation ? navigation->scan : std::uint8_t{0}};
    }
    // Shift with NumLock on gives the navigation key, with NumLock off the digit.
    if (pad.digit != 0 && numLock && modifier == KeyModifier::Shift) return NamedKeyStroke(pad.named, KeyModifier::None);
    // Left for here are the operators and Enter, Ctrl or Alt with either NumLock state, and
    // everything typed with NumLock off.
    return NamedKeyStroke(pad.named, modifier);
}

std::optional<KeyStroke> CharacterKey(SDL_Keycode key, std::uint16_t modifiers) {
    auto character = static_cast<std::uint8_t>(key);
    KeyModifier modifier = ModifierOf(modifiers);
    const bool letter = character >= 'a' && character <= 'z';
    // With Caps Lock, 'a' becomes Shift+'a' and Shift+'a' becomes plain 'a'; '1', Ctrl+'a' and
    // Alt+'a' stay as they are.
    if (letter && (modifiers & KMOD_CAPS) && (modifier == KeyModifier::None || modifier == KeyModifier::Shift)) {
        // Caps Lock turns letters round; Shift turns them back.
        modifier = modifier == KeyModifier::Shift ? KeyModifier::None : KeyModifier::Shift;
    }
    return ModifiedCharacterStroke(character, modifier);
}

}  // namespace

std::optional<KeyStroke> MapSdlKey(SDL_Keycode key, std::uint16_t modifiers) {
    for (const SdlName& entry : kSdlNamed) {
        if (entry.key == key) return NamedKeyStroke(entry.named, ModifierOf(modifiers));
    }
    for (const SdlKeypad& pad : kSdlKeypad) {
        if (pad.key == key) return KeypadStroke(pad, modifiers);
    }
    // Space and Delete (0x7F) were matched by name above. The upper bound also keeps the cast to
    // eight bits in CharacterKey lossless.
    if (key > ' ' && key < 0x7F) return CharacterKey(key, modifiers);
    return std::nullopt;
}

bool IsFullScreenToggle(SDL_Keycode key, std::uint16_t modifiers) {
    // Ctrl held as well rules the toggle out, so Ctrl+Alt+Enter is not taken for it.
    const bool alt = (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
    return alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_F11);
}

}  // namespace vessantor
