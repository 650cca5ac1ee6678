// Console fonts (PSF 1, plain or gzip-compressed) of any content, read as
// the window and the colour-map editor read theirs.
//
// Promise checked: a font is either refused with a message or holds exactly
// 256 glyphs of the height asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.hpp"
#include "host/psf_font.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScratchFolder scratch;
    const auto inside = scratch.Enter();
    if (!WriteFile("FONT.PSF", {data, size})) Broken("cannot write the input file");
    for (const int height : {8, 16}) {
        std::string error;
        const std::optional<GlyphFont> font = ReadPsfFont("FONT.PSF", height, error);
        if (!font) {
            Check(!error.empty(), "a refused font without a message");
            continue;
        }
        Check(font->height == height, "a font of another height than asked");
        Check(font->rows.size() == static_cast<std::size_t>(GlyphFont::kGlyphs * height), "a font without 256 glyphs");
    }
    return 0;
}
