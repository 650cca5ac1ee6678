/*
 * Turns bursts of terminal input events into PC key strokes. DecodeTerminalInput walks a burst,
 * settles what an Esc means by the event behind it, and passes the other events to the key map
 * (curses key codes) or to TerminalCharacterStroke (characters). The map starts with curses' own
 * codes; the byte sequences of XtermKeySequences count as keys once a code for them has been added
 * with Bind. Nothing is remembered between bursts, so an escape sequence has to arrive whole in
 * one burst.
 */
#include "frontend/terminal_keys.hpp"

#define NCURSES_NOMACROS
// Both macros must stand before the include. NCURSES_NOMACROS keeps curses from defining macros
// with names such as erase, clear and move, which would clash with the standard library's.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <array>

#include "frontend/cp437.hpp"

namespace vessantor {

namespace {

constexpr char32_t kEscape = 27;

// The xterm modifier parameter (1 + Shift 1 + Alt 2 + Ctrl 4) of the
// combinations a PC keyboard has a code for; the BIOS ignores Shift beside
// Alt or Ctrl.
struct XtermModifier {
    int parameter;
    KeyModifier modifier;
};
// 4 is 1 + 1 + 2, Shift with Alt, and counts as Alt; 6 is 1 + 1 + 4 and counts as Ctrl. Ctrl with
// Alt (7 and 8) has no entry, so no sequence is made for it.
constexpr std::array<XtermModifier, 5> kXtermModifiers = {{
    {2, KeyModifier::Shift},
    {3, KeyModifier::Alt},
    {4, KeyModifier::Alt},
    {5, KeyModifier::Ctrl},
    {6, KeyModifier::Ctrl},
}};

// Keys sent as ESC [ final (ESC O final without modifiers, in the
// application mode curses switches on).
struct LetterKey {
    char final;
    NamedKey key;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{
    {'A', NamedKey::Up}, {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End}, {'P', NamedKey::F1}, {'Q', NamedKey::F2},
    {'R', NamedKey::F3}, {'S', NamedKey::F4},
}};

// Keys sent as ESC [ number ~.
struct TildeKey {
    int number;
    NamedKey key;
};
// Home and End stand here twice, as 1 and 7 and as 4 and 8, because terminals differ. The function
// keys' numbers have gaps (16 and 22), so they cannot be computed from the key.
constexpr std::array<TildeKey, 16> kTildeKeys = {{
    {1, NamedKey::Home}, {2, NamedKey::Ins}, {3, NamedKey::Del}, {4, NamedKey::End},
    {5, NamedKey::PgUp}, {6, NamedKey::PgDn}, {15, NamedKey::F5}, {17, NamedKey::F6},
    {18, NamedKey::F7}, {19, NamedKey::F8}, {20, NamedKey::F9}, {21, NamedKey::F10},
    {23, NamedKey::F11}, {24, NamedKey::F12}, {7, NamedKey::Home}, {8, NamedKey::End},
}};

// The keypad's operator keys in application mode.
constexpr std::array<LetterKey, 5> kKeypadKeys = {{
    {'M', NamedKey::KpEnter}, {'k', NamedKey::KpPlus}, {'m', NamedKey::KpMinus},
    {'j', NamedKey::KpStar}, {'o', NamedKey::KpSlash},
}};

std::optional<KeyStroke> KeyCodeStroke(int code, const TerminalKeyMap& map, bool alt) {
    const std::optional<TerminalKey> key = map.Find(code);
    if (!key) return std::nullopt;
    // A modifier the key code already carries wins over the Esc: Esc before KEY_SLEFT stays
    // Shift+Left, while Esc before KEY_LEFT becomes Alt+Left.
    const KeyModifier modifier = alt && key->modifier == KeyModifier::None ? KeyModifier::Alt : key->modifier;
    return NamedKeyStroke(key->key, modifier);
}

std::optional<KeyStroke> EventStroke(const TerminalInputEvent& event, const TerminalKeyMap& map, bool alt) {
    if (event.isKeyCode) return KeyCodeStroke(event.value, map, alt);
    // Tested before the cast, which would turn a negative value into a huge character.
    if (event.value < 0) return std::nullopt;
    return TerminalCharacterStroke(static_cast<char32_t>(event.value), alt);
}

bool IsCharacter(const TerminalInputEvent& event, char32_t c) {
    return !event.isKeyCode && event.value == static_cast<std::int32_t>(c);
}

// The index of the last event of the escape sequence whose introducer
// ('[' or 'O') is at `at`.
std::size_t EndOfSequence(const std::vector<TerminalInputEvent>& burst, std::size_t at) {
    // ESC O has a single byte behind it. The caller has checked that this event exists; without
    // that, at + 1 could lie past the burst.
    if (IsCharacter(burst[at], 'O')) return at + 1;
    std::size_t end = at + 1;
    // Parameter and intermediate bytes, then the final byte.
    while (end < burst.size() && !burst[end].isKeyCode && burst[end].value >= 0x20 && burst[end].value <= 0x3F) ++end;
    // For ESC [ 1 ; 9 A, `at` is 1, the scan passes 1 ; 9 and stops at index 5, the A. A key code
    // also ends the scan and is dropped as if it were the final byte. A sequence cut short gives
    // the last index, so the rest of the burst goes with it.
    return end < burst.size() ? end : burst.size() - 1;
}

}  // namespace

std::vector<TerminalKeySequence> XtermKeySequences() {
    std::vector<TerminalKeySequence> sequences;
    for (const LetterKey& letter : kLetterKeys) {
        sequences.push_back({std::string("\x1b[") + letter.final, {letter.key, KeyModifier::None}});
        sequences.push_back({std::string("\x1bO") + letter.final, {letter.key, KeyModifier::None}});
        // With a modifier the form is ESC [ 1 ; m and the letter, also for keys that send ESC O
        // without one: Ctrl+Up is ESC [ 1 ; 5 A.
        for (const XtermModifier& m : kXtermModifiers) {
            sequences.push_back({"\x1b[1;" + std::to_string(m.parameter) + letter.final, {letter.key, m.modifier}});
        }
    }
    for (const TildeKey& tilde : kTildeKeys) {
        const std::string number = std::to_string(tilde.number);
        sequences.push_back({"\x1b[" + number + "~", {tilde.key, KeyModifier::None}});
        // Shift+Del, for example, becomes ESC [ 3 ; 2 ~.
        for (const XtermModifier& m : kXtermModifiers) {
            sequences.push_back({"\x1b[" + number + ";" + std::to_string(m.parameter) + "~", {tilde.key, m.modifier}});
        }
    }
    for (const LetterKey& pad : kKeypadKeys) {
        sequences.push_back({std::string("\x1bO") + pad.final, {pad.key, KeyModifier::None}});
    }
    sequences.push_back({"\x1b[Z", {NamedKey::Tab, KeyModifier::Shift}});
    return sequences;
}

TerminalKeyMap::TerminalKeyMap() {
    const struct {
        int code;
        NamedKey key;
        KeyModifier modifier;
    } standard[] = {
        {KEY_UP, NamedKey::Up, KeyModifier::None},        {KEY_DOWN, NamedKey::Down, KeyModifier::None},
        {KEY_LEFT, NamedKey::Left, KeyModifier::None},    {KEY_RIGHT, NamedKey::Right, KeyModifier::None},
        {KEY_HOME, NamedKey::Home, KeyModifier::None},    {KEY_END, NamedKey::End, KeyModifier::None},
        {KEY_PPAGE, NamedKey::PgUp, KeyModifier::None},   {KEY_NPAGE, NamedKey::PgDn, KeyModifier::None},
        {KEY_IC, NamedKey::Ins, KeyModifier::None},       {KEY_DC, NamedKey::Del, KeyModifier::None},
        {KEY_BACKSPACE, NamedKey::Backspace, KeyModifier::None},
        {KEY_ENTER, NamedKey::KpEnter, KeyModifier::None}, {KEY_BTAB, NamedKey::Tab, KeyModifier::Shift},
        {KEY_SLEFT, NamedKey::Left, KeyModifier::Shift},  {KEY_SRIGHT, NamedKey::Right, KeyModifier::Shift},
        {KEY_SHOME, NamedKey::Home, KeyModifier::Shift},  {KEY_SEND, NamedKey::End, KeyModifier::Shift},
        {KEY_SPREVIOUS, NamedKey::PgUp, KeyModifier::Shift}, {KEY_SNEXT, NamedKey::PgDn, KeyModifier::Shift},
        {KEY_SIC, NamedKey::Ins, KeyModifier::Shift},     {KEY_SDC, NamedKey::Del, KeyModifier::Shift},
        {KEY_SR, NamedKey::Up, KeyModifier::Shift},       {KEY_SF, NamedKey::Down, KeyModifier::Shift},
        {KEY_FIND, NamedKey::Home, KeyModifier::None},    {KEY_SELECT, NamedKey::End, KeyModifier::None},
        // The keypad's corners and centre, as terminfo names them.
        {KEY_A1, NamedKey::Kp7, KeyModifier::None},       {KEY_A3, NamedKey::Kp9, KeyModifier::None},
        {KEY_B2, NamedKey::Kp5, KeyModifier::None},       {KEY_C1, NamedKey::Kp1, KeyModifier::None},
        {KEY_C3, NamedKey::Kp3, KeyModifier::None},
    };
    // These go through Bind like codes found at run time, so a later Bind of the same code
    // replaces the entry made here.
    for (const auto& entry : standard) Bind(entry.code, {entry.key, entry.modifier});
    // F1..F12, then the xterm convention for them with Shift (F13..F24),
    // Ctrl (F25..F36) and Alt (F49..F60).
    const struct {
        int first;
        KeyModifier modifier;
    } functionBlocks[] = {{1, KeyModifier::None}, {13, KeyModifier::Shift}, {25, KeyModifier::Ctrl},
                          {49, KeyModifier::Alt}};
    for (const auto& block : functionBlocks) {
        for (int i = 0; i < 12; ++i) {
            // The cast relies on F1 to F12 being consecutive in NamedKey. In the Ctrl block, i = 4
            // binds KEY_F(29) to Ctrl+F5. F37 to F48 belong to no block and stay unbound.
            Bind(KEY_F(block.first + i), {static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + i), block.modifier});
        }
    }
}

void TerminalKeyMap::Bind(int code, TerminalKey key) { keys_[code] = key; }

std::optional<TerminalKey> TerminalKeyMap::Find(int code) const {
    const auto found = keys_.find(code);
    if (found == keys_.end()) return std::nullopt;
    return found->second;
}

std::optional<KeyStroke> TerminalCharacterStroke(char32_t character, bool alt) {
    const KeyModifier withAlt = alt ? KeyModifier::Alt : KeyModifier::None;
    switch (character) {
        case 13: return NamedKeyStroke(NamedKey::Enter, withAlt);
        case 9: return NamedKeyStroke(NamedKey::Tab, withAlt);
        case 8:
        case 127: return NamedKeyStroke(NamedKey::Backspace, withAlt);
        case kEscape: return NamedKeyStroke(NamedKey::Esc, withAlt);
        // Control codes outside 1 to 26 have no letter, so they go to the key that makes them on a
        // PC keyboard: 0 is Ctrl+2, 30 is Ctrl+6. An Esc in front has no effect on these.
        case 0: return ModifiedCharacterStroke('2', KeyModifier::Ctrl);
        case 28: return ModifiedCharacterStroke('\\', KeyModifier::Ctrl);
        case 29: return ModifiedCharacterStroke(']', KeyModifier::Ctrl);
        case 30: return ModifiedCharacterStroke('6', KeyModifier::Ctrl);
        case 31: return ModifiedCharacterStroke('-', KeyModifier::Ctrl);
        default: break;
    }
    // 3 gives 'a' + 3 - 1 = 'c', hence Ctrl+C. Zero must have been handled above, or it would give
    // the character before 'a'. Alt is dropped here too.
    if (character < 27) return ModifiedCharacterStroke(static_cast<std::uint8_t>('a' + character - 1), KeyModifier::Ctrl);
    if (character < 127) {
        const auto ascii = static_cast<std::uint8_t>(character);
        return alt ? ModifiedCharacterStroke(ascii, KeyModifier::Alt) : CharacterStroke(ascii);
    }
    const std::optional<std::uint8_t> cell = UnicodeToCp437(character);
    // A cell below 0x80 is refused because, as a typed value, it would read as ASCII or a control
    // character rather than as the symbol entered.
    if (!cell || *cell < 0x80) return std::nullopt;
    return CharacterStroke(*cell);
}

std::vector<KeyStroke> DecodeTerminalInput(const std::vector<TerminalInputEvent>& burst, const TerminalKeyMap& map) {
    std::vector<KeyStroke> strokes;
    auto add = [&strokes](const std::optional<KeyStroke>& stroke) {
        if (stroke) strokes.push_back(*stroke);
    };
    for (std::size_t i = 0; i < burst.size(); ++i) {
        // An Esc is no prefix at the end of the burst or before another Esc. ESC ESC a therefore
        // gives Esc first, and then the second Esc makes Alt+A.
        const bool prefix = IsCharacter(burst[i], kEscape) && i + 1 < burst.size() && !IsCharacter(burst[i + 1], kEscape);
        if (!prefix) {
            add(EventStroke(burst[i], map, false));
            continue;
        }
        const TerminalInputEvent& next = burst[i + 1];
        // ESC [ or ESC O with more behind it starts a sequence curses did not
        // know (a key of another terminal, a report nobody asked for).
        if ((IsCharacter(next, '[') || IsCharacter(next, 'O')) && i + 2 < burst.size()) {
            // Set to the sequence's last event; the loop's own increment then steps past it.
            i = EndOfSequence(burst, i + 1);
            continue;
        }
        // ESC [ or ESC O with nothing behind it also arrives here, and is Alt with that character.
        add(EventStroke(next, map, true));
        // The event behind the Esc has been used up, so it must not be decoded a second time
        // without Alt.
        ++i;
    }
    return strokes;
}

}  // namespace vessantor
