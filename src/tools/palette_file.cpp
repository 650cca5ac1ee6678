#include "tools/palette_file.hpp"

#include <algorithm>

#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/read_only_file.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kDone = 0;
constexpr std::uint8_t kFailed = 1;
constexpr std::uint8_t kLargestDacValue = 63;

}  // namespace

std::uint8_t LoadPaletteFile(const std::string& fileName, Palette& pal) {
    ReadOnlyFile file(HostPathFor(fileName));
    const std::optional<std::uint64_t> size = file.RegularSize();
    if (!size || *size < pal.size()) return kFailed;
    Palette loaded{};
    if (!file.ReadExactly(loaded.data(), loaded.size())) return kFailed;
    // Every colour map this program writes holds 6-bit DAC values; a byte
    // above 63 means some other kind of file (a RIFF or a text palette, a
    // picture) that would only scramble the colours.
    if (std::any_of(loaded.begin(), loaded.end(), [](std::uint8_t v) { return v > kLargestDacValue; })) return kFailed;
    pal = loaded;
    return kDone;
}

std::uint8_t SavePaletteFile(GraphicsDevice& device, const std::string& fileName) {
    Palette pal{};
    device.GetPalette(pal);
    const std::optional<std::string> target = HostPathForSave(fileName);
    return target && ReplaceFileContents(*target, pal) ? kDone : kFailed;
}

}  // namespace vessantor
