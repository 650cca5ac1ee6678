/*
 * Loads a font through ReadPsfFont and copies its rows into VgaFont's fixed array, which must be
 * large enough for them.
 */
#include "frontend/font.hpp"

#include <algorithm>

#include "host/psf_font.hpp"

namespace vessantor {

std::optional<VgaFont> LoadPsfFont(const std::string& path, std::string& error) {
    const std::optional<GlyphFont> glyphs = ReadPsfFont(path, kGlyphHeight, error);
    if (!glyphs) return std::nullopt;
    VgaFont font;
    std::copy(glyphs->rows.begin(), glyphs->rows.end(), font.rows.begin());
    return font;
}

}  // namespace vessantor
