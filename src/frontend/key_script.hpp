#pragma once
// Key scripts: the keys, mouse actions and waits that the headless frontend
// feeds to the program, one item at a time (man vessantor, KEY SCRIPTS).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_state.hpp"

namespace vessantor {

enum class ScriptItemKind : std::uint8_t {
    Key,        // push `key`
    MouseMove,  // move to driver coordinates (a, b)
    MouseCell,  // move to the middle of text cell column a, row b
    Press,      // hold down `buttons` as well
    Release,    // let go of `buttons`
    Wait,       // let `a` keyboard or mouse polls pass
    Wheel,      // turn the wheel `a` notches (negative away from the user) at the mouse's place
};

struct ScriptItem {
    ScriptItemKind kind = ScriptItemKind::Key;
    KeyStroke key;
    int a = 0;
    int b = 0;
    std::uint8_t buttons = 0;
    int line = 0;  // where the item stands in the script, for messages
};

struct KeyScript {
    std::vector<ScriptItem> items;
};

// Parses a whole script. On the first fault: none, and `error` names the
// line and the word ("line 3: unknown word \"Entr\"").
std::optional<KeyScript> ParseKeyScript(std::string_view text, std::string& error);
// Far above any script written by hand or generated for a long session.
inline constexpr std::size_t kMaxKeyScriptBytes = std::size_t{64} << 20;

// Reads and parses a script file (at most kMaxKeyScriptBytes); `error` also covers an unreadable file.
std::optional<KeyScript> LoadKeyScript(const std::string& path, std::string& error);

}  // namespace vessantor
