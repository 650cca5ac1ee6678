// Everything Draw does before its pass.
#include <cmath>
#include <cstdint>

#include "engine/engine.hpp"
#include "engine/formula_select.hpp"

namespace vessantor {

namespace {

inline constexpr std::uint16_t kMinIterations = 2;
inline constexpr Real80 kSmallestAngle = 0.01L;

// Window edges come from files unchecked: their difference wraps in 32 bits
// as the original integer arithmetic did, instead of overflowing.
std::int32_t Span(std::int32_t from, std::int32_t to) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from));
}

// A window without columns (or rows) is drawn as nothing; its step is 0
// rather than a quotient by zero.
Real80 Step(Real80 low, Real80 high, std::int32_t span) {
    if (span == 0) return 0.0L;
    return (high - low) / static_cast<Real80>(span);
}

void RaiseZeroAngle(Real80& angle) {
    if (angle == 0.0L) angle = kSmallestAngle;
}

}  // namespace

void FractalEngine::PrepareDraw() {
    if (params.maxIteration < kMinIterations) params.maxIteration = kMinIterations;

    // ln of a bailout <= 0 is what the coprocessor gives with its exceptions
    // masked: -inf for 0, NaN below; only the Potential colouring reads it.
    context.iterationLimit = params.maxIteration;
    context.bailoutValue = params.bailout;
    context.logBailout = logl(params.bailout);

    originX = params.windowX1;
    originY = params.windowY1;
    spanX = Span(params.windowX1, params.windowX2);
    spanY = Span(params.windowY1, params.windowY2);

    params.sphereCenterX = spanX / 2;
    params.sphereCenterY = spanY / 2;
    params.sphereRadius = params.sphereCenterY;

    context.specials = params.specialValues;

    stepX = Step(params.xmin, params.xmax, spanX);
    stepY = Step(params.ymin, params.ymax, spanY);

    RaiseZeroAngle(params.Xwinkel);
    RaiseZeroAngle(params.Ywinkel);

    planeCenterRe = params.xmin + (params.xmax - params.xmin) / 2.0L;
    planeCenterIm = params.ymin + (params.ymax - params.ymin) / 2.0L;
    sphereScale = (params.xmax - params.xmin) / 3.0L;

    redFactor = static_cast<Real80>(params.percentRed) / 100.0L;
    greenFactor = static_cast<Real80>(params.percentGreen) / 100.0L;
    blueFactor = static_cast<Real80>(params.percentBlue) / 100.0L;

    SelectFormula(context, params.fractalType);
    ApplyInversion(context, params.invers);

    status = 0;
}

}  // namespace vessantor
