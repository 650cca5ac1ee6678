#pragma once
// The poster render: a parameter record laid onto a picture of any size,
// its rows computed on all cores by the engine's own passes and handed on
// in order, a few rows at a time, to whatever writes them (a PNG stream, a
// band file, a video frame).
//
// The record's plane rectangle is laid over a virtual window of
// k*width x k*height pixels exactly as a pass lays it over a window on the
// screen, in the record's render style; each output pixel is the mean of
// the k x k pixels over it. A poster at the record's own window size, k = 1,
// has the pixels of the batch render's picture.
#include <cstdint>
#include <functional>

#include "engine/draw.hpp"
#include "engine/params.hpp"
#include "export/png_stream.hpp"
#include "graphics/palette.hpp"
#include "platform/machine.hpp"

namespace vessantor {

inline constexpr std::uint32_t kPosterLargestSide = 65535;
inline constexpr int kPosterLargestSupersample = 8;

struct PosterShape {
    std::uint32_t width = 0;   // 1..65535
    std::uint32_t height = 0;  // 1..65535
    int supersample = 1;       // k, 1..8
};

// Output rows first..end-1.
struct RowRange {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    std::uint32_t Count() const { return end > first ? end - first : 0; }
};

// What a row handed on holds: width * 3 bytes, red, green, blue; or width
// bytes, the palette indices of an 8-bit record as the screen holds them,
// which a poster has only without supersampling (the means of k x k pixels
// are no palette colours).
enum class PosterRowForm { Rgb, Indices };

// Receives each output row in order, in the form asked for. False refuses
// the row and stops the render (the rows in flight are dropped).
using PosterRowFn = std::function<bool(const std::uint8_t* row)>;

// True for a shape inside the limits above.
bool ValidPosterShape(const PosterShape& shape);

// Depths a poster can be made of: 8, 15, 16, 24.
bool PosterDepth(std::uint8_t bits);

// True where every pixel of the poster is a colour of the record's palette.
bool PosterHasIndices(std::uint8_t bits, int supersample);

// The colours of the poster's PNG, and of the batch render's: the indices
// with `palette` widened as the PNG export widens the DAC, where the poster
// has indices; RGB otherwise.
PngColours PosterColours(std::uint8_t bits, int supersample, const Palette& palette);
PosterRowForm PosterFileForm(std::uint8_t bits, int supersample);

// Renders output rows `rows` of the poster of `record` (a fresh drawing:
// the record's resume position is not used) and gives the number of rows
// handed to `row`: all of them, or fewer when `row` asked to stop or an Esc
// reached the machine's keyboard (Ctrl-C in a run from a terminal). Only the
// rows of the range are computed; they have the bytes they have in the
// whole poster. RGB rows of 8-bit records go through `palette`. Indices of
// a poster that has none render nothing.
std::uint32_t RenderPosterRows(const FractalParams& record, const Palette& palette, const PosterShape& shape,
                               RowRange rows, Machine& machine, const DrawOptions& options, const PosterRowFn& row,
                               PosterRowForm form = PosterRowForm::Rgb);

}  // namespace vessantor
