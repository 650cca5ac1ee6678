#pragma once
// From the frame-buffer bytes a pass produces to the rows of a picture file:
// the colours as the screen shows them, and the k x k mean of supersampling.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/palette.hpp"

namespace vessantor {

// Frame-buffer pixels of one depth as red, green, blue bytes: 8-bit indices
// through the palette (the DAC's 6-bit values widened as the PNG export
// widens them), 15 and 16 bits as GetPixel reads them back, 24 bits as they
// are.
class FrameColours {
public:
    FrameColours(std::uint8_t bits, const Palette& palette);
    int PixelBytes() const { return pixelBytes_; }
    void ToRgb(const std::uint8_t* frame, std::size_t count, std::uint8_t* rgb) const;

private:
    std::uint8_t bits_;
    int pixelBytes_;
    std::vector<std::uint8_t> widened_;  // 768 bytes for 8 bits
};

// Each output pixel is the mean of the k x k input pixels over it, per
// channel, rounded to nearest with halves up. Input rows are k * width
// pixels wide; only the sums of one output row are held.
class Supersampler {
public:
    Supersampler(std::uint32_t width, int k);
    int Factor() const { return k_; }
    // Adds one input row; true when it completed an output row (Row()).
    bool Add(const std::uint8_t* rgb);
    const std::uint8_t* Row() const { return row_.data(); }

private:
    std::uint32_t width_;
    int k_;
    int rowsIn_ = 0;
    std::vector<std::uint32_t> sums_;
    std::vector<std::uint8_t> row_;
};

}  // namespace vessantor
