/*
 * Converts between command-line text and the numbers of a record. The parsers take the whole text
 * or return nullopt, so "12x" is refused rather than read as 12.
 */
#include "cli/text_values.hpp"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/type_table.hpp"

namespace vessantor::cli {

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    // from_chars knows a minus sign but no plus, so one plus is dropped by hand: "+5" reads as 5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Real80> ParseReal(std::string_view text) {
    // strtold skips leading white space by itself, so " 1" would pass the end test below.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    const std::string copy(text);  // strtold needs the terminating zero
    char* end = nullptr;
    errno = 0;
    const Real80 value = std::strtold(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // ERANGE also reports underflow, where the tiny result is kept; a typed "inf" is infinite
    // without ERANGE and is accepted.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

std::string FormatReal(Real80 value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

std::string RealBytesHex(Real80 value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : EncodeReal80(value)) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::optional<std::uint16_t> ParseFractalType(std::string_view text) {
    if (const auto number = ParseInteger(text)) {
        if (*number >= 1 && *number <= kFractalTypeCount) return static_cast<std::uint16_t>(*number);
        // A number outside the range, such as 19, ends here and is not tried as a name.
        return std::nullopt;
    }
    const std::string wanted = Upper(text);
    for (std::uint16_t type = 1; type <= kFractalTypeCount; ++type) {
        // Only the typed text is upper-cased, so table names must be in capitals to match.
        if (FractalTypeTable(type).name == wanted) return type;
    }
    return std::nullopt;
}

}  // namespace vessantor::cli
