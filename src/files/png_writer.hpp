#pragma once
// PNG copies of pictures for today's viewers. The program's own picture file
// stays the PCX; a PNG beside it is only for looking at.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_code.hpp"

namespace vessantor {

class GraphicsDevice;

// Rows of pixels, top row first: red, green, blue bytes, or, for an
// indexed picture, one byte a pixel that picks a colour of `palette` (256
// entries of red, green, blue, 8 bits each).
struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * PixelBytes()
    bool indexed = false;
    std::array<std::uint8_t, 768> palette{};

    std::size_t PixelBytes() const { return indexed ? 1 : 3; }
};

// A 6-bit DAC value widened to 8 bits by repeating its top bits, so that 63
// becomes 255 and 0 stays 0 (the same widening the display uses).
constexpr std::uint8_t WidenDacValue(std::uint8_t value) {
    const auto six = static_cast<std::uint8_t>(value & 0x3F);
    return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

// The rectangle x1..x2, y1..y2 (ends included) as the screen shows it: in
// 256-colour modes the indices with the DAC palette widened, otherwise the
// pixel's own red, green and blue as GetPixel gives them. Empty when the
// rectangle is inverted.
PngPicture CaptureRectangle(GraphicsDevice& device, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2);

// Writes an 8-bit RGB PNG, or an indexed one of 256 colours, replacing an
// existing file only once the new one is complete. ModeUnsupported for an empty picture or one whose pixel count
// does not match its size; OutOfMemory when encoding fails; DiskError when
// the file cannot be written.
ErrorCode SavePng(const std::string& name, const PngPicture& picture);

// CaptureRectangle, then SavePng.
ErrorCode SavePng(GraphicsDevice& device, const std::string& name, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2);

}  // namespace vessantor
