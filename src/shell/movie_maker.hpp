#pragma once
// The Movie menu: making a movie of a stored picture (zooming between two
// rectangles of it, morphing its iteration limit, bailout and special values,
// or turning its sphere) and playing movies.
#include <cstdint>

#include "engine/real80.hpp"
#include "shell/movie_steps.hpp"

namespace vessantor {

struct Session;

// The frame window of movie size s (1..10) on the 320 x 200 screen. At size
// 10 its right and bottom edges lie one beyond the screen; the device writes
// nothing there.
struct FrameWindow {
    std::int32_t left, top, right, bottom;
};
FrameWindow MovieFrameWindow(int size);

// "Make Movie File" and "Loading FLI file"; failures go to errorCode.
void MakeMovie(Session& session);
void PlayMovieFile(Session& session);

}  // namespace vessantor
