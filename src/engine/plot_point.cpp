#include "engine/plot_point.hpp"

namespace vessantor {

PixelColour PixelFor(const FractalEngine& engine, std::uint8_t bits, std::uint16_t colour) {
    const Real80 c = static_cast<Real80>(colour);
    PixelColour pixel;
    pixel.red = Low8(Trunc(c * engine.redFactor));
    if (bits == 15 || bits == 16 || bits == 24) {
        pixel.green = Low8(Trunc(c * engine.greenFactor));
        pixel.blue = Low8(Trunc(c * engine.blueFactor));
    }
    return pixel;
}

void PlotPoint(FractalEngine& engine, GraphicsDevice& device, std::uint16_t colour) {
    // Window-relative positions come from files unchecked: a sum beyond the
    // 32-bit range lies off every screen and is not plotted.
    const std::int64_t x = static_cast<std::int64_t>(engine.originX) + engine.params.posx;
    const std::int64_t y = static_cast<std::int64_t>(engine.originY) + engine.params.posy;
    if (x != static_cast<std::int32_t>(x) || y != static_cast<std::int32_t>(y)) return;
    device.PutPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), PixelFor(engine, device.bits(), colour));
}

}  // namespace vessantor
