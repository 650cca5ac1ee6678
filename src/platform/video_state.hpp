#pragma once
// Video hardware state of the emulated PC. The VESA, BIOS video and DAC
// modules write it; a frontend only reads it (machine.video) to present the
// screen:
//   mode.kind     Text: show `text` (80 x 25 cells); Graphics: show `memory`
//   mode.width, mode.height, mode.bits (8, 15, 16 or 24), mode.bytesPerLine
//   memory        the linear frame buffer; pixel (x, y) starts at byte
//                 y * bytesPerLine + x * bytes-per-pixel
//   dac.rgb       256 entries of red, green, blue, 6 bits each (8-bit modes)
// VisibleRgb24 does the conversion for frontends that want plain RGB rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/zeroed_bytes.hpp"
#include "platform/text_screen.hpp"

namespace vessantor {

// 4 MiB: the smallest plausible card size that holds 1280 x 1024 x 3 bytes.
inline constexpr std::size_t kVideoMemoryBytes = 4u * 1024u * 1024u;
inline constexpr std::uint16_t kWindowBytesKB = 64;

enum class DisplayKind : std::uint8_t { Text, Graphics };

struct DisplayMode {
    DisplayKind kind = DisplayKind::Text;
    std::uint16_t number = 0x03;  // BIOS mode (below 100h) or VESA mode number
    std::uint16_t width = 80;     // text mode: columns and rows
    std::uint16_t height = 25;
    std::uint8_t bits = 0;        // 0 in text mode
    std::uint32_t bytesPerLine = 0;
    bool operator==(const DisplayMode&) const = default;
};

// The VGA DAC with the auto-increment state of its ports 3C7h, 3C8h, 3C9h.
struct DacState {
    std::array<std::uint8_t, 768> rgb{};  // register i at 3 * i: red, green, blue
    std::uint8_t readIndex = 0;
    std::uint8_t readStep = 0;   // 0 red, 1 green, 2 blue of readIndex
    std::uint8_t writeIndex = 0;
    std::uint8_t writeStep = 0;
};

// Frame-buffer bytes that an overlay of the program (a help or status text
// over a picture) takes over while it is shown, with the picture's own bytes
// that it keeps: the frame dumps show the picture, never an overlay.
struct CoveredSpan {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};
struct CoveredArea {
    std::vector<CoveredSpan> spans;
};

struct VideoState {
    TextScreen text;
    DisplayMode mode;
    ZeroedBytes memory = ZeroedBytes(kVideoMemoryBytes);
    std::array<std::uint16_t, 2> windowPosition{};  // windows A and B, in granularity units
    DacState dac;
    std::uint64_t windowCalls = 0;  // 4F05h calls received (the cost the bank cache avoids)
    std::uint64_t modeSets = 0;     // BIOS and VESA mode sets performed
    // Writes to the graphics frame buffer and the DAC: a frontend tells a
    // program at work (drawing, cycling colours) from one that only waits
    // for the user by whether it wrote between two of its polls.
    std::uint64_t screenWrites = 0;
    // The overlays shown now, newest last; a mode set ends them all.
    std::vector<CoveredArea> covered;
};

// The frame buffer with every overlay's picture bytes put back, newest
// first, so that where overlays overlap the oldest (the picture) wins.
void PutBackCovered(VideoState& video);

// A 6-bit DAC value or a 5-bit colour field as 8 bits, its top bits repeated
// below it, so that full intensity is 255.
inline std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
inline std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

struct Rgb8 {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// The colour of the frame-buffer pixel that starts at `in` in a mode of
// `bits` per pixel (8-bit pixels through the DAC), 8 bits a component.
inline Rgb8 FramePixelRgb(std::uint8_t bits, const std::uint8_t* in, const DacState& dac) {
    switch (bits) {
        case 8: {
            const std::uint8_t* entry = &dac.rgb[in[0] * 3u];
            return {Widen6(entry[0] & 63), Widen6(entry[1] & 63), Widen6(entry[2] & 63)};
        }
        case 15: {
            const unsigned w = in[0] | (in[1] << 8);
            return {Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31)};
        }
        case 16: {
            const unsigned w = in[0] | (in[1] << 8);
            return {Widen5((w >> 11) & 31), Widen6((w >> 5) & 63), Widen5(w & 31)};
        }
        case 24: return {in[2], in[1], in[0]};
        default: return {};
    }
}

// The visible graphics picture as rows of red, green, blue bytes (8 bits
// each; 6-bit DAC values and 5/6-bit fields are widened by repeating their
// top bits, so full intensity is 255). Empty in text mode.
std::vector<std::uint8_t> VisibleRgb24(const VideoState& video);

}  // namespace vessantor
