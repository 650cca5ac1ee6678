#pragma once
// How a movie's record changes from one picture to the next: the zoom's
// corners, the morph's limit, bailout and special values, the sphere's
// angles. The Movie menu's movie maker and the video export step the same
// way, so that a video has the movie's frames.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/engine.hpp"
#include "engine/params.hpp"
#include "shell/plane_corners.hpp"

namespace vessantor {

enum class MovieKind : std::uint8_t { Zoom = 1, Morph = 2, Sphere = 3 };

struct MovieSteps {
    MovieKind kind = MovieKind::Zoom;
    PlaneCorners corners;                 // zoom
    std::int16_t iterations = 0;          // morph
    Real80 bailout = 0;
    std::array<Real80, 4> specials{};
    Real80 xAngle = 0, yAngle = 0;        // sphere
};

// From corners a to corners b in n pictures: each corner (b - a) / n.
MovieSteps ZoomSteps(const PlaneCorners& a, const PlaneCorners& b, std::uint16_t pictures);
// Towards a limit, a bailout and special values: (new - old) / n, the limit
// cut towards zero; only the special values the type labels change.
MovieSteps MorphSteps(const FractalParams& from, std::int64_t limit, Real80 bailout,
                      const std::array<Real80, 4>& specials, std::uint16_t pictures);
// Turning the sphere by x and y degrees in n pictures.
MovieSteps SphereSteps(Real80 xDegrees, Real80 yDegrees, std::uint16_t pictures);

// One step, after a picture is drawn.
void AdvanceMovie(FractalEngine& engine, const MovieSteps& steps);

// The records pictures 1..n are drawn from, starting with `start` as it is
// (its window and resume position set for the first picture): each the one
// before as a drawing leaves it (the limit raised to 2, angles of 0 made
// 0.01, the position back at 0, 0) plus one step.
std::vector<FractalParams> MovieRecords(const FractalParams& start, const MovieSteps& steps, std::uint16_t pictures);
// The record as Draw leaves it, the position set back to 0, 0: what the
// next picture steps from.
void AsDrawLeavesIt(FractalEngine& engine);

}  // namespace vessantor
