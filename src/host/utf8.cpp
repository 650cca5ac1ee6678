/*
 * Decodes UTF-8 one character at a time and builds message text from it. The decoder moves the
 * position only on success; the text builder copies printable characters and writes the rest as
 * hex, consuming at least one byte a turn.
 */
#include "host/utf8.hpp"

#include <cstdio>

namespace vessantor {

namespace {

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
        out += escaped;
    }
}

}  // namespace

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    // Continuation bytes that must follow; -1 for a byte that cannot lead (80h to BFh, F8h and
    // up).
    const int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
    // The mask keeps the lead's payload bits: C3h A9h gives 3, then 3 << 6 | 29h = E9h.
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // Smallest code for each length: C0h 80h decodes to 0, below 80h, and is refused as overlong.
    constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kShortest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
    at += static_cast<std::size_t>(extra) + 1;
    return code;
}

std::string ShownText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> code = DecodeUtf8(text, at);
        if (!code) {
            AppendEscaped(out, text.substr(start, 1));
            // Only one byte is skipped, so a good character right after a broken lead still shows.
            at = start + 1;
        } else if (IsControl(*code)) {
            AppendEscaped(out, text.substr(start, at - start));  // a C1 code as its two bytes
        } else {
            out.append(text.substr(start, at - start));
        }
    }
    return out;
}

}  // namespace vessantor
