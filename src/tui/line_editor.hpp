#pragma once
// The prompts around the line editor (TextWindow::EditField): the yes/no
// answer and the wait that ends every message and information screen.
//
// With nobody at the keyboard (the input is exhausted, see
// platform/keyboard.hpp) the prompts give up instead of waiting forever:
// EditField ends as with Enter, AskYesNo gives its default, WaitKeyOrClick
// returns.
#include <cstddef>

#include "platform/machine.hpp"

namespace vessantor {

// Reads keys until Enter (gives `defaultAnswer`), Y (true) or N (false),
// either case. Writes nothing: the caller has asked the question.
bool AskYesNo(Machine& machine, bool defaultAnswer);
// Returns when a key is pressed (the key, also both halves of an extended
// one, is consumed) or a mouse button is
// down (the click is not consumed).
void WaitKeyOrClick(Machine& machine);

// The most characters the editor holds; a longer initial text is cut to it.
inline constexpr std::size_t kFieldTextLimit = 80;

// Whether the editor takes a character into the text: codes 40 to 123.
inline bool IsFieldCharacter(std::uint8_t c) { return c >= 40 && c <= 123; }

}  // namespace vessantor
