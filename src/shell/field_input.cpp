/*
 * Reads numbers and text from edit fields in a text window. The Ask functions all end in AskText,
 * which repeats the field until its check accepts the entry; the number versions use ParseReal or
 * ParseInteger both as that check and to convert the result. These two test the spelling
 * themselves before calling the C library, which alone would accept more.
 */
#include "shell/field_input.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/keyboard.hpp"
#include "shell/info_screens.hpp"
#include "tui/line_editor.hpp"

namespace vessantor {

namespace {

// Removes blanks only, no tabs; text of nothing but blanks becomes empty, which both parsers
// refuse.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits; true when there was at least one.
bool SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > start;
}

void SkipSign(std::string_view text, std::size_t& at) {
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
}

// Accepts "5.", ".5" and "-1.5e3"; refuses ".", "1e" and also "inf", "nan" and "0x10", which
// strtold would take.
bool LooksLikeReal(std::string_view text) {
    std::size_t at = 0;
    SkipSign(text, at);
    bool digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        // SkipDigits stands first because it must run even when digits came before the point;
        // `digits ||` would skip the call and leave `at` in front of the fraction.
        digits = SkipDigits(text, at) || digits;
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        SkipSign(text, at);
        if (!SkipDigits(text, at)) return false;
    }
    return at == text.size();
}

}  // namespace

std::optional<Real80> ParseReal(std::string_view text) {
    text = Trimmed(text);
    if (!LooksLikeReal(text)) return std::nullopt;
    // strtold needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    errno = 0;
    const Real80 value = std::strtold(copy.c_str(), nullptr);
    // Only overflow is refused; a number too small for the type also sets ERANGE but is kept as
    // the tiny value or zero.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    text = Trimmed(text);
    std::size_t at = 0;
    SkipSign(text, at);
    if (!SkipDigits(text, at) || at != text.size()) return std::nullopt;
    const std::string copy(text);
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    // strtoll clamps to the nearest limit on overflow, so errno is the only sign:
    // 9223372036854775808 is refused.
    if (errno == ERANGE) return std::nullopt;
    return value;
}

std::string AskText(TextWindow& window, std::string_view prompt, FieldPlace place, std::string_view initial,
                    const std::function<bool(std::string_view)>& accept) {
    for (;;) {
        std::string entry = window.EditField(prompt, place.column, place.row, place.width, initial);
        if (accept(entry)) return entry;
        // With no keys left the loop could never end, so the initial text is returned, without
        // having passed `accept`.
        if (InputExhausted(window.machine())) return std::string(initial);
    }
}

namespace {

std::string AskRealText(TextWindow& window, std::string_view prompt, FieldPlace place, std::string_view initial) {
    return AskText(window, prompt, place, initial, [](std::string_view text) { return ParseReal(text).has_value(); });
}

}  // namespace

// The result comes from the text, so even an untouched field returns `current` rounded to
// `decimals`.
Real80 AskReal(TextWindow& window, std::string_view prompt, FieldPlace place, Real80 current, int decimals) {
    return ParseReal(AskRealText(window, prompt, place, FormatFixed(current, decimals))).value_or(current);
}

// With 4 decimals 0.123456789 is shown as 0.1235; leaving or retyping that returns 0.123456789.
Real80 AskRealOrKeep(TextWindow& window, std::string_view prompt, FieldPlace place, Real80 current, int decimals) {
    const std::string initial = FormatFixed(current, decimals);
    const std::string entry = AskRealText(window, prompt, place, initial);
    // The text shows the value rounded to a few decimals; taken as it stands
    // it must not round the value itself, or every zoom would stop far above
    // the precision the drawing has.
    if (entry == std::string_view(initial).substr(0, kFieldTextLimit)) return current;
    return ParseReal(entry).value_or(current);
}

// An empty `accept` allows every integer. If input runs out and `initial` is no integer, the
// result is 0.
std::int64_t AskInteger(TextWindow& window, std::string_view prompt, FieldPlace place, std::string_view initial,
                        const std::function<bool(std::int64_t)>& accept) {
    const auto acceptable = [&](std::string_view text) {
        const std::optional<std::int64_t> value = ParseInteger(text);
        return value.has_value() && (!accept || accept(*value));
    };
    const std::string entry = AskText(window, prompt, place, initial, acceptable);
    return ParseInteger(entry).value_or(0);
}

}  // namespace vessantor
