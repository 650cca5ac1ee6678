/*
 * Copies B's record into every slot and then replaces only the corners. The two end frames skip
 * the power formula, so rounding cannot move them. The frames between take each axis on its own
 * from SideAt, which ties the centre to the size.
 */
#include "shell/smooth_zoom.hpp"

#include <cmath>

namespace vessantor {

namespace {

struct Side {
    Real80 low, high;
};

// One axis of frame t: its size by the constant factor, its centre with it.
Side SideAt(Side a, Side b, Real80 t) {
    const Real80 sizeA = a.high - a.low, sizeB = b.high - b.low;
    const Real80 centreA = a.low + sizeA / 2, centreB = b.low + sizeB / 2;
    const Real80 size = sizeA * std::pow(sizeB / sizeA, t);
    // Equal sizes would give 0 / 0 here, so the centre then follows t. For sizes 8 and 2 at t =
    // 0.5 the size is 4 and the share (8 - 4) / (8 - 2) = 2/3.
    const Real80 share = sizeA == sizeB ? t : (sizeA - size) / (sizeA - sizeB);
    const Real80 centre = centreA + (centreB - centreA) * share;
    return {centre - size / 2, centre + size / 2};
}

}  // namespace

std::vector<FractalParams> SmoothZoomRecords(const FractalParams& a, const FractalParams& b, std::uint16_t pictures) {
    std::vector<FractalParams> records(pictures, b);
    if (pictures == 0) return records;
    records.front().xmin = a.xmin;
    records.front().ymin = a.ymin;
    records.front().xmax = a.xmax;
    records.front().ymax = a.ymax;
    for (std::uint32_t k = 1; k + 1 < pictures; ++k) {
        const Real80 t = static_cast<Real80>(k) / static_cast<Real80>(pictures - 1);
        const Side x = SideAt({a.xmin, a.xmax}, {b.xmin, b.xmax}, t);
        const Side y = SideAt({a.ymin, a.ymax}, {b.ymin, b.ymax}, t);
        records[k].xmin = x.low;
        records[k].xmax = x.high;
        records[k].ymin = y.low;
        records[k].ymax = y.high;
    }
    return records;
}

}  // namespace vessantor
