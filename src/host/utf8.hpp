#pragma once
// UTF-8 text from outside (file names, script words) and how a message shows
// it on a terminal.
#include <optional>
#include <string>
#include <string_view>

namespace vessantor {

// Decodes one UTF-8 character at `at` and moves past it; none (and `at`
// unchanged) for a malformed sequence, an overlong form, a surrogate or a
// code beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

// Text as a message may echo it: every byte of a control character (C0,
// DEL, C1) and every byte that is not UTF-8 as \xNN, so that a terminal
// shows a hostile name instead of acting on it. Printable UTF-8 stays as it
// is.
std::string ShownText(std::string_view text);

}  // namespace vessantor
