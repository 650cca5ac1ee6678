#pragma once
// Number and name fields of the shell's forms. Each field is edited until its
// entry is accepted; every new try starts again from the field's initial
// text, never from the rejected entry.
//
// With nobody at the keyboard (the input is exhausted) a rejected entry ends
// the field instead of asking forever: numbers keep their current value,
// texts give the initial text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/real80.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

// A number as the forms show one: an optional sign, digits with an optional
// decimal point, an optional exponent. Blanks around it are allowed; anything
// else, and a value beyond the range of a Real80, is no number.
std::optional<Real80> ParseReal(std::string_view text);

// An optional sign and decimal digits, within the 64-bit range.
std::optional<std::int64_t> ParseInteger(std::string_view text);

struct FieldPlace {
    int column;
    int row;
    int width;
};

// Edits the field until `accept` takes the entry and returns it.
std::string AskText(TextWindow& window, std::string_view prompt, FieldPlace place, std::string_view initial,
                    const std::function<bool(std::string_view)>& accept);

// A real field whose initial text is `current` in fixed-point notation with
// `decimals` digits after the point; the entry is converted as it stands.
Real80 AskReal(TextWindow& window, std::string_view prompt, FieldPlace place, Real80 current, int decimals);
// The same, but an entry left exactly as the initial text gives `current`
// itself, not the number the text means; any other entry is converted at
// full precision.
Real80 AskRealOrKeep(TextWindow& window, std::string_view prompt, FieldPlace place, Real80 current, int decimals);

// An integer field; `accept` may refuse values (default: any integer).
std::int64_t AskInteger(TextWindow& window, std::string_view prompt, FieldPlace place, std::string_view initial,
                        const std::function<bool(std::int64_t)>& accept = {});

}  // namespace vessantor
