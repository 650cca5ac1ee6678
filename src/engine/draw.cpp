// The render driver, plotting and the escape poll.
#include "engine/draw.hpp"

#include "engine/pass_support.hpp"

namespace vessantor {

void Draw(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    engine.PrepareDraw();
    if (options.iterationCeiling != 0 && engine.context.iterationLimit > options.iterationCeiling)
        engine.context.iterationLimit = options.iterationCeiling;
    // One pool for the whole drawing, whichever pass runs.
    PassPool pool(options);
    DrawOptions passOptions = options;
    passOptions.pool = pool.Get();
    passOptions.threads = 1;  // no pool means inline: do not make one per pass
    switch (engine.params.renderStyle) {
        case kRenderNormal: DrawNormal(engine, device, machine, passOptions); break;
        case kRenderSphere: DrawSphere(engine, device, machine, passOptions); break;
        case kRenderFast: DrawFast(engine, device, machine, passOptions); break;
        default: break;  // a style only a file can hold: everything prepared, nothing drawn
    }
    engine.params.drawStatus = engine.status;
}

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
    device.PutPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), PixelFor(engine, device.bits, colour));
}

bool PollEscape(FractalEngine& engine, Machine& machine) { return PollKey(engine, machine) == KeyPoll::Escape; }

}  // namespace vessantor
