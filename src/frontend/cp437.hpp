#pragma once
// Code page 437, the character set of the PC's text screen, against Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vessantor {

char32_t Cp437ToUnicode(std::uint8_t character);
std::string Cp437ToUtf8(std::uint8_t character);
// The cell value that shows this character; none for characters the PC lacks.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code);

// Decodes one UTF-8 character at `at` and moves past it; none (and `at`
// unchanged) for a malformed sequence, an overlong form, a surrogate or a
// code beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace vessantor
