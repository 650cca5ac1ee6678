#include "frontend/font.hpp"

#include <zlib.h>

namespace vessantor {

namespace {

constexpr unsigned char kPsf1Magic0 = 0x36;
constexpr unsigned char kPsf1Magic1 = 0x04;

// Closes the gzip stream on every way out.
struct GzFile {
    gzFile file;
    ~GzFile() {
        if (file) gzclose(file);
    }
};

bool ReadExactly(gzFile file, void* buffer, unsigned size) {
    return gzread(file, buffer, size) == static_cast<int>(size);
}

}  // namespace

std::optional<VgaFont> LoadPsfFont(const std::string& path, std::string& error) {
    GzFile gz{gzopen(path.c_str(), "rb")};
    if (gz.file == nullptr) {
        error = "cannot open the text font " + path + " (Debian's console-data package installs it)";
        return std::nullopt;
    }
    unsigned char header[4] = {};
    if (!ReadExactly(gz.file, header, sizeof header) || header[0] != kPsf1Magic0 || header[1] != kPsf1Magic1) {
        error = "the text font " + path + " is not a PSF font";
        return std::nullopt;
    }
    if (header[3] != kGlyphHeight) {
        error = "the text font " + path + " has glyphs " + std::to_string(header[3]) + " lines high, not 16";
        return std::nullopt;
    }
    VgaFont font;
    if (!ReadExactly(gz.file, font.rows.data(), static_cast<unsigned>(font.rows.size()))) {
        error = "the text font " + path + " is cut short";
        return std::nullopt;
    }
    return font;
}

}  // namespace vessantor
