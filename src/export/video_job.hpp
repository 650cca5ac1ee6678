#pragma once
// One video run: the frames of a list of records drawn on all cores, several
// at once, and encoded in order as they complete. Memory is bounded by the
// frames in flight. The file appears only when the last frame is encoded; a
// run stopped (Ctrl-C) or failed leaves nothing under its name.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/draw.hpp"
#include "engine/params.hpp"
#include "export/frames_in_order.hpp"
#include "export/poster_render.hpp"
#include "export/video_encoder.hpp"
#include "graphics/palette.hpp"

namespace vessantor {

// The movie's own frames: each record drawn as the movie maker draws it, on
// the 320 x 200 screen of 256 colours (palette indices, 64000 a frame).
FrameWorkFactory MovieScreenFrames(const std::vector<FractalParams>& records, const DrawOptions& options);

// Any other size: each frame the poster of its record at `shape`, red, green
// and blue, or for `indexed` the palette index of each pixel's colour (an
// 8-bit record without supersampling, whose colours all come from the
// palette). Each thread has a PC of its own; the rows of every frame are
// computed on the pool of `options`, shared by the frames in flight, the
// earlier frame's rows first. A frame stops half way once `stop` is set.
FrameWorkFactory PosterFrames(const std::vector<FractalParams>& records, const Palette& palette,
                              const PosterShape& shape, bool indexed, const DrawOptions& options,
                              const std::atomic<bool>& stop);

enum class VideoOutcome { Done, Stopped, Failed };

struct VideoResult {
    VideoOutcome outcome = VideoOutcome::Failed;
    std::uint32_t framesDone = 0;
    std::string error;
};

// Frames done and the total, after each frame encoded.
using VideoProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

// Encodes frames 0..count-1 of `frames` into `output` in `format`, drawing
// them on `threads` threads. `stop` is looked at between frames.
VideoResult RunVideoJob(std::uint32_t count, const FrameWorkFactory& frames, unsigned threads,
                        const VideoFormat& format, const std::string& output, const std::atomic<bool>& stop,
                        const VideoProgress& progress = {});

}  // namespace vessantor
