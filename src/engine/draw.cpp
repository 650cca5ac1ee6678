// The render driver and the escape poll.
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

bool PollEscape(FractalEngine& engine, Machine& machine) { return PollKey(engine, machine) == KeyPoll::Escape; }

}  // namespace vessantor
