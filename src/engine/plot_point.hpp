#pragma once
// Plotting one pixel of a drawing: the colour number split into red, green
// and blue by the percentages, at the resume position of the window.
#include <cstdint>

#include "engine/engine.hpp"
#include "graphics/graphics_device.hpp"

namespace vessantor {

// Plots colour number `colour` at the resume position (posx, posy) of the
// window, split into red, green and blue by the percentages.
void PlotPoint(FractalEngine& engine, GraphicsDevice& device, std::uint16_t colour);

// The colour PlotPoint hands to PutPixel for a colour number and `bits`.
PixelColour PixelFor(const FractalEngine& engine, std::uint8_t bits, std::uint16_t colour);

}  // namespace vessantor
