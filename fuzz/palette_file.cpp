// Colour-map files (".PAL"), which come from outside: any bytes either load
// as a map of 6-bit values or are refused with the palette left alone;
// nothing is read past the file or written past the map.
// Seeds: fuzz/corpus/palette_file (maps the program saved).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/palette_file.hpp"

namespace {

// One scratch file per process, rewritten for every input.
const std::string& ScratchFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vessantor-pal-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    vessantor::Palette pal{};
    pal.fill(0x7F);  // no 6-bit value: shows whether a refused load wrote anything
    const std::uint8_t result = vessantor::LoadPaletteFile(path, pal);
    if (result == 0) {
        if (size < pal.size()) std::abort();
        for (std::size_t i = 0; i < pal.size(); ++i)
            if (pal[i] != data[i] || pal[i] > 63) std::abort();
    } else {
        if (result != 1) std::abort();
        for (const std::uint8_t v : pal)
            if (v != 0x7F) std::abort();
    }
    return 0;
}
