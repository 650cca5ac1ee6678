#pragma once
// Bitmap fonts in the PC screen font format, version 1, as the Linux console
// fonts of Debian's console-data package come (gzip-compressed or plain):
// glyphs 8 pixels wide, one byte a scan line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vessantor {

inline constexpr const char* kConsoleFontDirectory = "/usr/share/consolefonts";

// The consolefonts directory of the first share root (host/install_layout:
// the install's, the build tree's, the system's) that holds `file`;
// kConsoleFontDirectory when none does, so that the message about the missing
// font names the place Debian's console-data package puts it.
std::string ConsoleFontDirectory(const std::string& file, const std::vector<std::string>& roots);
std::string ConsoleFontDirectory(const std::string& file);

struct GlyphFont {
    static constexpr int kWidth = 8;
    static constexpr int kGlyphs = 256;

    int height = 0;
    // Glyph c, scan line r at c * height + r; bit 7 is the leftmost pixel.
    std::vector<std::uint8_t> rows;

    // False outside the glyph's 8 x height pixels (and for glyphs a font
    // put together by hand left out).
    bool Pixel(std::uint8_t character, int x, int y) const {
        if (x < 0 || x >= kWidth || y < 0 || y >= height) return false;
        const auto at = static_cast<std::size_t>(character * height + y);
        return at < rows.size() && ((rows[at] >> (7 - x)) & 1);
    }
};

// The first 256 glyphs of a PSF 1 font whose glyphs are `height` lines high.
// None with a message naming the file and the problem (missing, not a
// regular file, not PSF 1, another height, cut short).
std::optional<GlyphFont> ReadPsfFont(const std::string& path, int height, std::string& error);

// The 8 x 8 font of code page 437, as the VGA BIOS draws text in 320 x 200:
// console-data has no 8 x 8 font of that code page as such, but its
// cp865-8x8 is one except for the three characters where code page 865
// differs (9Bh, 9Dh, AFh: o and O with stroke and the currency sign stand
// where 437 has the cent, the yen and the right guillemet); cp850-8x8 holds
// those three, drawn in the same design, at BDh, BEh and AFh.
std::optional<GlyphFont> LoadCodePage437Font8x8(std::string& error,
                                                const std::string& directory = kConsoleFontDirectory);

}  // namespace vessantor
