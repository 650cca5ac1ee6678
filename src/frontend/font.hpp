#pragma once
// The 8 x 16 VGA text font, read at run time from a PSF file (the console
// fonts of Debian's console-data package hold the 256 characters of code
// page 437 in order).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vessantor {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr const char* kDefaultFontFile = "default8x16.psf.gz";
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

struct VgaFont {
    // Glyph c, scan line r at c * 16 + r; bit 7 is the leftmost pixel.
    std::array<std::uint8_t, 256 * kGlyphHeight> rows{};

    bool Pixel(std::uint8_t character, int x, int y) const {
        return (rows[character * kGlyphHeight + y] >> (7 - x)) & 1;
    }
};

// A PSF version 1 font (platform/psf_font), gzip-compressed or plain, with
// glyphs 8 x 16.
// None with a message naming the file and the problem.
std::optional<VgaFont> LoadPsfFont(const std::string& path, std::string& error);

}  // namespace vessantor
