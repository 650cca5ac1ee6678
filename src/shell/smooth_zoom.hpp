#pragma once
// A smooth zoom between two parameter files A and B: n frames whose plane
// rectangles go from A's to B's with the width (and the height) changing by
// the same factor from every frame to the next, and the centre moving with
// the zoom so that the whole path is one scaling about a fixed point.
//
// With t = (k - 1) / (n - 1) for frame k = 1..n and w, h, c the width,
// height and centre of a rectangle:
//     w(t) = wA * (wB / wA)^t                      h(t) = hA * (hB / hA)^t
//     cx(t) = cxA + (cxB - cxA) * (wA - w(t)) / (wA - wB)
//     cy(t) = cyA + (cyB - cyA) * (hA - h(t)) / (hA - hB)
// so the centre covers the same share of its way as the width of its
// change: every frame is the one before scaled by (wB / wA)^(1 / (n - 1))
// about the point that both A and B scale about. Where a side does not
// change (wA = wB) its centre moves evenly, cxA + (cxB - cxA) * t. Frame 1
// has exactly A's corners and frame n exactly B's; every other value of
// each frame is B's.
#include <cstdint>
#include <vector>

#include "engine/params.hpp"

namespace vessantor {

// n >= 2.
std::vector<FractalParams> SmoothZoomRecords(const FractalParams& a, const FractalParams& b, std::uint16_t pictures);

}  // namespace vessantor
