/*
 * Reads console fonts through zlib into rows of glyph bytes and assembles an 8x8 font for code
 * page 437. LoadCodePage437Font8x8 takes the cp865 font as its base and overwrites a few glyphs
 * from the cp850 one, so both files must load. ConsoleFontDirectory picks the folder by looking
 * for a given font file under the shared data roots. Failed reads return no font and leave a
 * message in `error`.
 */
#include "host/psf_font.hpp"

#include <zlib.h>

#include <array>

#include "host/install_layout.hpp"
#include "host/read_only_file.hpp"

namespace vessantor {

namespace {

constexpr unsigned char kPsf1Magic0 = 0x36;
constexpr unsigned char kPsf1Magic1 = 0x04;

// Closes the gzip stream (and with it the descriptor) on every way out.
struct GzFile {
    gzFile file;
    ~GzFile() {
        if (file) gzclose(file);
    }
};

bool ReadExactly(gzFile file, void* buffer, unsigned size) {
    // gzread gives -1 on an error and a smaller count at an early end, so one comparison catches
    // both.
    return gzread(file, buffer, size) == static_cast<int>(size);
}

// The glyphs that code page 437 takes from cp850-8x8: (position in 437,
// position in 850).
struct BorrowedGlyph {
    std::uint8_t at;
    std::uint8_t from;
};
constexpr std::array<BorrowedGlyph, 3> kFromCodePage850 = {{
    {0x9B, 0xBD},  // cent
    {0x9D, 0xBE},  // yen
    {0xAF, 0xAF},  // right guillemet
}};

}  // namespace

std::optional<GlyphFont> ReadPsfFont(const std::string& path, int height, std::string& error) {
    // Opened without blocking and checked to be a regular file, so that a
    // FIFO or a directory given as the font cannot hang or confuse zlib.
    ReadOnlyFile plain(path);
    if (!plain.IsOpen()) {
        error = "cannot open the text font " + path +
                ": install Debian's console-data package (apt-get install console-data)";
        return std::nullopt;
    }
    if (!plain.RegularSize()) {
        error = "the text font " + path + " is not a regular file";
        return std::nullopt;
    }
    GzFile gz{gzdopen(plain.Descriptor(), "rb")};
    if (gz.file == nullptr) {
        error = "cannot open the text font " + path;
        return std::nullopt;
    }
    // The gzip stream now closes the descriptor, so `plain` must give it up or it would be closed
    // twice. Until gzdopen has succeeded it remains with `plain`.
    plain.Release();
    unsigned char header[4] = {};
    if (!ReadExactly(gz.file, header, sizeof header) || header[0] != kPsf1Magic0 || header[1] != kPsf1Magic1) {
        error = "the text font " + path + " is not a PSF font";
        return std::nullopt;
    }
    // The fourth header byte is the number of bytes per glyph, which equals its height in lines
    // for glyphs 8 pixels wide.
    if (header[3] != height) {
        error = "the text font " + path + " has glyphs " + std::to_string(header[3]) + " lines high, not " +
                std::to_string(height);
        return std::nullopt;
    }
    GlyphFont font;
    font.height = height;
    // One byte per line, glyph after glyph: at height 8, glyph 0x9B starts at byte 155 * 8 = 1240.
    font.rows.resize(static_cast<std::size_t>(GlyphFont::kGlyphs * height));
    if (!ReadExactly(gz.file, font.rows.data(), static_cast<unsigned>(font.rows.size()))) {
        error = "the text font " + path + " is cut short";
        return std::nullopt;
    }
    return font;
}

std::string ConsoleFontDirectory(const std::string& file, const std::vector<std::string>& roots) {
    const std::string found = FindSharedFile(roots, std::string("consolefonts/") + file);
    // Cuts the file name and the slash before it: "/usr/share/consolefonts/a.psf.gz" becomes
    // "/usr/share/consolefonts".
    return found.empty() ? kConsoleFontDirectory : found.substr(0, found.size() - file.size() - 1);
}

std::string ConsoleFontDirectory(const std::string& file) { return ConsoleFontDirectory(file, SharedDataRoots()); }

std::optional<GlyphFont> LoadCodePage437Font8x8(std::string& error, const std::string& directory) {
    std::optional<GlyphFont> font = ReadPsfFont(directory + "/cp865-8x8.psf.gz", 8, error);
    if (!font) return std::nullopt;
    const std::optional<GlyphFont> donor = ReadPsfFont(directory + "/cp850-8x8.psf.gz", 8, error);
    if (!donor) return std::nullopt;
    // For the cent sign, bytes 1512 to 1519 of the donor (0xBD * 8 onwards) replace bytes 1240 to
    // 1247 of the base.
    for (const BorrowedGlyph& glyph : kFromCodePage850) {
        for (int y = 0; y < 8; ++y)
            font->rows[static_cast<std::size_t>(glyph.at * 8 + y)] = donor->rows[static_cast<std::size_t>(glyph.from * 8 + y)];
    }
    return font;
}

}  // namespace vessantor
