#pragma once
// What a terminal sends for the keys of a PC keyboard. Curses hands input
// over as events, each a character (Unicode) or a key code: the cursor,
// editing and function keys its terminal description knows, and the
// xterm-style sequences registered from XtermKeySequences, so that Ctrl,
// Alt and Shift with those keys work whatever TERM says. The strokes come
// from the PC key tables of pc_keys.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/pc_keys.hpp"
#include "platform/input_state.hpp"

namespace vessantor {

struct TerminalInputEvent {
    bool isKeyCode = false;  // a curses key code, else a Unicode character
    std::int32_t value = 0;

    static TerminalInputEvent Character(char32_t c) { return {false, static_cast<std::int32_t>(c)}; }
    static TerminalInputEvent KeyCode(int code) { return {true, code}; }
};

struct TerminalKey {
    NamedKey key;
    KeyModifier modifier;
};

// A sequence a terminal sends for a key, in the form the xterm family (and
// tmux, screen, VTE, kitty, foot...) uses: ESC [ 1 ; m A for Ctrl+Up and so on.
struct TerminalKeySequence {
    std::string bytes;
    TerminalKey key;
};
std::vector<TerminalKeySequence> XtermKeySequences();

// Curses key codes as PC keys. Starts with the codes every curses has
// (KEY_UP, KEY_F(1), KEY_SLEFT...); Bind adds those found at run time.
class TerminalKeyMap {
public:
    TerminalKeyMap();
    void Bind(int code, TerminalKey key);
    std::optional<TerminalKey> Find(int code) const;

private:
    std::unordered_map<int, TerminalKey> keys_;
};

// A typed character as a stroke: printable ASCII with its key's scan code,
// control characters as Ctrl with a letter (Enter, Tab, Backspace and Esc as
// themselves, DEL as Backspace), other Unicode characters as their code page
// 437 cell value. With `alt` (an Esc before it) a character key gives its Alt
// code. None for what the PC cannot type.
std::optional<KeyStroke> TerminalCharacterStroke(char32_t character, bool alt);

// One burst of input, everything the terminal sent at once, as key strokes:
// Esc with a key right behind it is that key with Alt, Esc alone (or before
// another Esc) is Esc, an escape sequence nobody knows is dropped whole, and
// so is every event that maps to no key.
std::vector<KeyStroke> DecodeTerminalInput(const std::vector<TerminalInputEvent>& burst, const TerminalKeyMap& map);

}  // namespace vessantor
