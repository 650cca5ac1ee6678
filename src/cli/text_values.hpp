#pragma once
// Reading and writing the values of a parameter record as text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/real80.hpp"

namespace vessantor::cli {

// A decimal integer with an optional sign and nothing around it.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// What strtold reads (decimal or hex notation, "nan", "inf"), the whole text
// and nothing else. A finite number too large for the extended range is
// refused rather than turned into infinity.
std::optional<Real80> ParseReal(std::string_view text);

// All the digits a Real80 needs to be read back unchanged ("%.21Lg").
std::string FormatReal(Real80 value);

// The ten bytes of the file form, as hex in file order.
std::string RealBytesHex(Real80 value);

// A catalogue type by its name (any case) or its number 1..18.
std::optional<std::uint16_t> ParseFractalType(std::string_view text);

std::string Upper(std::string_view text);

}  // namespace vessantor::cli
