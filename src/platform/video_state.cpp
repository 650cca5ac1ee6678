#include "platform/video_state.hpp"

namespace vessantor {

namespace {

std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

void PixelToRgb(const VideoState& video, std::size_t at, std::uint8_t* rgb) {
    const auto& m = video.memory;
    switch (video.mode.bits) {
        case 8: {
            const std::size_t entry = m[at] * 3u;
            for (int i = 0; i < 3; ++i) rgb[i] = Widen6(video.dac.rgb[entry + i] & 63);
            break;
        }
        case 15: {
            const unsigned w = m[at] | (m[at + 1] << 8);
            rgb[0] = Widen5((w >> 10) & 31);
            rgb[1] = Widen5((w >> 5) & 31);
            rgb[2] = Widen5(w & 31);
            break;
        }
        case 16: {
            const unsigned w = m[at] | (m[at + 1] << 8);
            rgb[0] = Widen5((w >> 11) & 31);
            rgb[1] = Widen6((w >> 5) & 63);
            rgb[2] = Widen5(w & 31);
            break;
        }
        case 24:
            rgb[0] = m[at + 2];
            rgb[1] = m[at + 1];
            rgb[2] = m[at];
            break;
        default: rgb[0] = rgb[1] = rgb[2] = 0;
    }
}

}  // namespace

std::vector<std::uint8_t> VisibleRgb24(const VideoState& video) {
    const DisplayMode& mode = video.mode;
    if (mode.kind != DisplayKind::Graphics) return {};
    const std::size_t pixelBytes = mode.bits == 24 ? 3 : mode.bits == 8 ? 1 : 2;
    std::vector<std::uint8_t> rgb(std::size_t{mode.width} * mode.height * 3);
    for (std::size_t y = 0; y < mode.height; ++y) {
        for (std::size_t x = 0; x < mode.width; ++x) {
            const std::size_t at = y * mode.bytesPerLine + x * pixelBytes;
            std::uint8_t* out = &rgb[(y * mode.width + x) * 3];
            if (at + pixelBytes <= video.memory.size()) PixelToRgb(video, at, out);
        }
    }
    return rgb;
}

}  // namespace vessantor
