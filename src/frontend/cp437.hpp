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

}  // namespace vessantor
