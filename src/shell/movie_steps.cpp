/*
 * Splits a movie's whole change into equal steps, one per picture, and applies them to an engine's
 * record. Each builder fills only the fields of its own kind, and AdvanceMovie picks the same ones
 * by kind. MovieRecords runs an engine of its own through storing, settling and stepping, so the
 * caller's record is not touched. The builders divide by pictures, which must not be 0.
 */
#include "shell/movie_steps.hpp"

#include "engine/type_table.hpp"

namespace vessantor {

MovieSteps ZoomSteps(const PlaneCorners& a, const PlaneCorners& b, std::uint16_t pictures) {
    const Real80 n = pictures;
    MovieSteps steps;
    steps.kind = MovieKind::Zoom;
    steps.corners = {(b.xmin - a.xmin) / n, (b.ymin - a.ymin) / n, (b.xmax - a.xmax) / n, (b.ymax - a.ymax) / n};
    return steps;
}

MovieSteps MorphSteps(const FractalParams& from, std::int64_t limit, Real80 bailout,
                      const std::array<Real80, 4>& specials, std::uint16_t pictures) {
    const Real80 n = pictures;
    MovieSteps steps;
    steps.kind = MovieKind::Morph;
    // Integer division drops the remainder: from 100 to 350 in 100 pictures steps by 2, not 2.5.
    steps.iterations = static_cast<std::int16_t>((limit - from.maxIteration) / pictures);
    steps.bailout = (bailout - from.bailout) / n;
    // The special steps stay 0 here, as for an unlabelled value, so AdvanceMovie adds nothing to
    // them.
    if (!IsCatalogueType(from.fractalType)) return steps;
    const FractalTypeRow& row = FractalTypeTable(from.fractalType);
    for (std::size_t s = 0; s < 4; ++s)
        if (!row.paramName[s].empty()) steps.specials[s] = (specials[s] - from.specialValues[s]) / n;
    return steps;
}

MovieSteps SphereSteps(Real80 xDegrees, Real80 yDegrees, std::uint16_t pictures) {
    const Real80 n = pictures;
    MovieSteps steps;
    steps.kind = MovieKind::Sphere;
    steps.xAngle = xDegrees / n;
    steps.yAngle = yDegrees / n;
    return steps;
}

void AdvanceMovie(FractalEngine& engine, const MovieSteps& steps) {
    FractalParams& p = engine.params;
    switch (steps.kind) {
        case MovieKind::Zoom:
            engine.SetCorners(p.xmin + steps.corners.xmin, p.ymin + steps.corners.ymin, p.xmax + steps.corners.xmax,
                              p.ymax + steps.corners.ymax);
            break;
        case MovieKind::Sphere:
            p.Xwinkel = p.Xwinkel + steps.xAngle;
            p.Ywinkel = p.Ywinkel + steps.yAngle;
            break;
        case MovieKind::Morph:
            engine.SetSpecialValues(p.specialValues[0] + steps.specials[0], p.specialValues[1] + steps.specials[1],
                                    p.specialValues[2] + steps.specials[2], p.specialValues[3] + steps.specials[3]);
            engine.SetMaxIteration(static_cast<std::uint16_t>(p.maxIteration + steps.iterations));
            engine.SetBailout(p.bailout + steps.bailout);
            break;
    }
}

void AsDrawLeavesIt(FractalEngine& engine) {
    // Draw changes the record only here; the pass's walk ends with the
    // position the movie sets back.
    engine.PrepareDraw();
    engine.params.drawStatus = engine.status;
    engine.SetPosition(0, 0);
}

std::vector<FractalParams> MovieRecords(const FractalParams& start, const MovieSteps& steps, std::uint16_t pictures) {
    std::vector<FractalParams> records;
    records.reserve(pictures);
    FractalEngine plan;
    plan.params = start;
    // The counter is wider than pictures: a 16-bit one would wrap at 65535 and never end the loop.
    for (std::uint32_t k = 1; k <= pictures; ++k) {
        // Stored before stepping, so the last picture is one step short of the target: xmin going
        // from 0 to 1 in 10 pictures ends at 0.9.
        records.push_back(plan.params);
        AsDrawLeavesIt(plan);
        AdvanceMovie(plan, steps);
    }
    return records;
}

}  // namespace vessantor
