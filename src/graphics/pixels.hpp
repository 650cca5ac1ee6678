#pragma once
// Pixel and row buffers exchanged with the graphics device.
#include <array>
#include <cstdint>

namespace vessantor {

// One pixel as the engine and the tools see it. In 256-colour modes `red`
// (byte 0) is the palette index; green and blue are ignored on writing and
// left unchanged on reading.
struct PixelColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// One pixel of a ScanLine in frame-buffer byte order. In 256-colour modes
// `blue` (byte 0) is the palette index.
struct FramePixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};

inline constexpr int kScanLinePixels = 1281;  // x = 0..1280
inline constexpr int kScanLineBytes = kScanLinePixels * 3;

// A row of pixels indexed by the screen x coordinate.
struct ScanLine {
    std::array<FramePixel, kScanLinePixels> pixels{};

    FramePixel& operator[](int x) { return pixels[static_cast<std::size_t>(x)]; }
    const FramePixel& operator[](int x) const { return pixels[static_cast<std::size_t>(x)]; }
};
static_assert(sizeof(ScanLine) == kScanLineBytes, "a ScanLine is 3843 bytes");

// A row of raw frame-buffer bytes: the bytes of pixel x start at data offset
// x * bytes-per-pixel, so a partial row keeps its pixels at their positions.
struct RawLine {
    std::uint8_t bits = 0;  // 8, 15, 16 or 24
    std::array<std::uint8_t, kScanLineBytes> data{};
};

// Bytes a pixel of `bits` occupies: 1, 2, 2, 3 (0 for anything else).
constexpr int BytesPerPixel(int bits) {
    switch (bits) {
        case 8: return 1;
        case 15:
        case 16: return 2;
        case 24: return 3;
        default: return 0;
    }
}

// Frame-buffer words of the direct-colour modes, and their reading back
// (fields shifted up to 8 bits, low bits zero).
constexpr std::uint16_t PackRgb16(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) + ((g >> 2) << 5) + (b >> 3));
}
constexpr std::uint16_t PackRgb15(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(((r >> 3) << 10) + ((g >> 3) << 5) + (b >> 3));
}
constexpr PixelColour UnpackRgb16(std::uint16_t w) {
    return {static_cast<std::uint8_t>(((w >> 11) & 0x1F) << 3), static_cast<std::uint8_t>(((w >> 5) & 0x3F) << 2),
            static_cast<std::uint8_t>((w & 0x1F) << 3)};
}
constexpr PixelColour UnpackRgb15(std::uint16_t w) {
    return {static_cast<std::uint8_t>(((w >> 10) & 0x1F) << 3), static_cast<std::uint8_t>(((w >> 5) & 0x1F) << 3),
            static_cast<std::uint8_t>((w & 0x1F) << 3)};
}

// The frame-buffer bytes PutPixel stores for one pixel of `bits`, byte 0 in
// the low byte: the index, the little-endian word, or blue, green, red.
// 0 for a depth that has no pixels.
constexpr std::uint32_t FrameBytesOf(int bits, PixelColour c) {
    switch (bits) {
        case 8: return c.red;
        case 15: return PackRgb15(c.red, c.green, c.blue);
        case 16: return PackRgb16(c.red, c.green, c.blue);
        case 24:
            return static_cast<std::uint32_t>(c.blue) | static_cast<std::uint32_t>(c.green) << 8 |
                   static_cast<std::uint32_t>(c.red) << 16;
        default: return 0;
    }
}

// Stores the `size` low bytes of FrameBytesOf at `at`, byte 0 first.
inline void StoreFrameBytes(std::uint8_t* at, std::uint32_t frameBytes, int size) {
    if (size > 0) at[0] = static_cast<std::uint8_t>(frameBytes);
    if (size > 1) at[1] = static_cast<std::uint8_t>(frameBytes >> 8);
    if (size > 2) at[2] = static_cast<std::uint8_t>(frameBytes >> 16);
}

}  // namespace vessantor
