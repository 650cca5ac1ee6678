/*
 * Gives a new engine a complete starting record: the constructor loads catalogue row 1, then sets
 * the colour fields, which a later LoadTypeDefaults leaves as they are.
 */
#include "engine/engine.hpp"

#include "engine/type_table.hpp"

namespace vessantor {

bool CoprocessorPresent() { return true; }

FractalEngine::FractalEngine() {
    context.hasCoprocessor = CoprocessorPresent();
    LoadTypeDefaults(1);
    params.colorsUsed = 256;
    params.innerColor = 0;
    params.percentRed = 100;
    params.percentGreen = 75;
    params.percentBlue = 50;
}

FractalEngine::~FractalEngine() = default;

// Fields not assigned here, renderStyle among them, keep their values across a change of type.
void FractalEngine::LoadTypeDefaults(std::uint16_t type) {
    const FractalTypeRow& row = FractalTypeTable(type);
    params.fractalType = type;
    params.maxIteration = 50;
    params.specialValues = row.paramValue;
    params.bailout = row.bailout;
    params.xmin = row.xmin;
    params.ymin = row.ymin;
    params.xmax = row.xmax;
    params.ymax = row.ymax;
    params.posx = 0;
    params.posy = 0;
    params.drawStyle = 0;
}

}  // namespace vessantor
