// The render driver and the escape poll.
#include "engine/draw.hpp"

#include "engine/pass_support.hpp"
#include "engine/pixel_sink.hpp"

namespace vessantor {

void Draw(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    DeviceSink sink(device);
    Draw(engine, sink, machine, options);
}

void Draw(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options) {
    engine.PrepareDraw();
    if (options.iterationCeiling != 0 && engine.context.iterationLimit > options.iterationCeiling)
        engine.context.iterationLimit = options.iterationCeiling;
    // One pool for the whole drawing, whichever pass runs.
    PassPool pool(options);
    DrawOptions passOptions = options;
    passOptions.pool = pool.Get();
    passOptions.threads = 1;  // no pool means inline: do not make one per pass
    switch (engine.params.renderStyle) {
        case kRenderNormal: DrawNormal(engine, sink, machine, passOptions); break;
        case kRenderSphere: DrawSphere(engine, sink, machine, passOptions); break;
        case kRenderFast: DrawFast(engine, sink, machine, passOptions); break;
        default: break;  // a style only a file can hold: everything prepared, nothing drawn
    }
    engine.params.drawStatus = engine.status;
}

void DrawNormal(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    DeviceSink sink(device);
    DrawNormal(engine, sink, machine, options);
}

void DrawSphere(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    DeviceSink sink(device);
    DrawSphere(engine, sink, machine, options);
}

void DrawFast(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options) {
    DeviceSink sink(device);
    DrawFast(engine, sink, machine, options);
}

bool PollEscape(FractalEngine& engine, Machine& machine) { return PollKey(engine, machine) == KeyPoll::Escape; }

}  // namespace vessantor
