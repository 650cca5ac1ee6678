#include "export/supersample.hpp"

#include <algorithm>

#include "files/png_writer.hpp"
#include "graphics/pixels.hpp"

namespace vessantor {

FrameColours::FrameColours(std::uint8_t bits, const Palette& palette)
    : bits_(bits), pixelBytes_(BytesPerPixel(bits)) {
    if (bits != 8) return;
    widened_.resize(palette.size());
    std::transform(palette.begin(), palette.end(), widened_.begin(), WidenDacValue);
}

namespace {

template <typename Unpack>
void WordsToRgb(const std::uint8_t* frame, std::size_t count, std::uint8_t* rgb, Unpack unpack) {
    for (std::size_t i = 0; i < count; ++i, rgb += 3) {
        const PixelColour c = unpack(static_cast<std::uint16_t>(frame[2 * i] | frame[2 * i + 1] << 8));
        rgb[0] = c.red;
        rgb[1] = c.green;
        rgb[2] = c.blue;
    }
}

}  // namespace

// One loop per depth: a whole poster row goes through here, and the depth
// is the same for every pixel of it.
void FrameColours::ToRgb(const std::uint8_t* frame, std::size_t count, std::uint8_t* rgb) const {
    switch (bits_) {
        case 8: {
            // Read into locals before the stores: a store through rgb could
            // otherwise change the vector or the entry, and every pixel would
            // load them again.
            const std::uint8_t* widened = widened_.data();
            for (std::size_t i = 0; i < count; ++i, rgb += 3) {
                const std::uint8_t* entry = widened + std::size_t{frame[i]} * 3;
                const std::uint8_t red = entry[0], green = entry[1], blue = entry[2];
                rgb[0] = red;
                rgb[1] = green;
                rgb[2] = blue;
            }
            return;
        }
        case 15:
            WordsToRgb(frame, count, rgb, [](std::uint16_t w) { return UnpackRgb15(w); });
            return;
        case 16:
            WordsToRgb(frame, count, rgb, [](std::uint16_t w) { return UnpackRgb16(w); });
            return;
        case 24:
            for (std::size_t i = 0; i < count; ++i, rgb += 3) {
                rgb[0] = frame[3 * i + 2];
                rgb[1] = frame[3 * i + 1];
                rgb[2] = frame[3 * i];
            }
            return;
        default:
            std::fill(rgb, rgb + 3 * count, std::uint8_t{0});
    }
}

Supersampler::Supersampler(std::uint32_t width, int k)
    : width_(width), k_(k), sums_(std::size_t{width} * 3), row_(std::size_t{width} * 3) {}

bool Supersampler::Add(const std::uint8_t* rgb) {
    if (k_ == 1) {
        std::copy(rgb, rgb + row_.size(), row_.begin());
        return true;
    }
    const auto k = static_cast<std::size_t>(k_);
    for (std::size_t x = 0; x < width_; ++x) {
        for (std::size_t dx = 0; dx < k; ++dx) {
            const std::uint8_t* pixel = rgb + (x * k + dx) * 3;
            for (std::size_t c = 0; c < 3; ++c) sums_[x * 3 + c] += pixel[c];
        }
    }
    if (++rowsIn_ < k_) return false;
    // floor(sum / n + 1/2) for n = k * k samples, in integers.
    const std::uint32_t n = static_cast<std::uint32_t>(k_ * k_);
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        row_[i] = static_cast<std::uint8_t>((2 * sums_[i] + n) / (2 * n));
        sums_[i] = 0;
    }
    rowsIn_ = 0;
    return true;
}

}  // namespace vessantor
