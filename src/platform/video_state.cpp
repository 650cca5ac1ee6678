/*
 * Works on the frame buffer for output: one function removes overlays by restoring the picture
 * bytes they cover, the other converts the visible picture to 24-bit RGB without changing the
 * state.
 */
#include "platform/video_state.hpp"

#include <algorithm>

namespace vessantor {

namespace {

void PixelToRgb(const VideoState& video, std::size_t at, std::uint8_t* rgb) {
    const Rgb8 colour = FramePixelRgb(video.mode.bits, &video.memory[at], video.dac);
    rgb[0] = colour.red;
    rgb[1] = colour.green;
    rgb[2] = colour.blue;
}

}  // namespace

// Emptying the list at the end makes a second call harmless.
void PutBackCovered(VideoState& video) {
    for (auto area = video.covered.rbegin(); area != video.covered.rend(); ++area) {
        for (const CoveredSpan& span : area->spans) {
            // Comparing against the space left avoids a sum that could wrap; a span that does not
            // fit is skipped whole.
            if (span.offset > video.memory.size() || span.bytes.size() > video.memory.size() - span.offset) continue;
            std::copy(span.bytes.begin(), span.bytes.end(), video.memory.begin() + static_cast<std::ptrdiff_t>(span.offset));
        }
    }
    video.covered.clear();
}

std::vector<std::uint8_t> VisibleRgb24(const VideoState& video) {
    const DisplayMode& mode = video.mode;
    if (mode.kind != DisplayKind::Graphics) return {};
    const std::size_t pixelBytes = mode.bits == 24 ? 3 : mode.bits == 8 ? 1 : 2;
    std::vector<std::uint8_t> rgb(std::size_t{mode.width} * mode.height * 3);
    for (std::size_t y = 0; y < mode.height; ++y) {
        for (std::size_t x = 0; x < mode.width; ++x) {
            const std::size_t at = y * mode.bytesPerLine + x * pixelBytes;
            std::uint8_t* out = &rgb[(y * mode.width + x) * 3];
            // Pixels beyond the end of memory keep the zeros of the new vector and come out black.
            if (at + pixelBytes <= video.memory.size()) PixelToRgb(video, at, out);
        }
    }
    return rgb;
}

}  // namespace vessantor
