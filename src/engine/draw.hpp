#pragma once
// Drawing: the render driver and its three passes (Normal, Sphere, Fast)
// and the escape poll between scan lines (plotting a pixel:
// engine/plot_point).
//
// The passes compute on every core: workers, each with its own copy of the
// render context, compute rows (or a row of grid blocks) ahead, down to the
// frame-buffer bytes of each pixel, and the calling thread writes them to
// the screen a row at a time in the pass's order and polls the keyboard
// between rows. Every pixel is computed by the same
// operations as in the one-thread order, so the picture and the resume
// position after an Esc do not depend on the number of threads.
//
// Pixels that lie off the screen of the mode in use, or outside the area a
// PixelSink takes, are not computed (the device would ignore them); the
// resume position still moves exactly as if they had been, so records from
// files that describe windows far larger than any mode draw in bounded time.
#include <cstdint>

#include "engine/draw_options.hpp"
#include "engine/engine.hpp"
#include "engine/render_context.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {

class PixelSink;

// Derives the drawing values (PrepareDraw, which also corrects a few record
// fields in place), runs the pass of renderStyle (0 Normal, 1 Sphere, 2 Fast,
// anything else none) and stores the status, always 0, in drawStatus.
void Draw(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});
// The same into any sink: the window laid over whatever area the sink takes.
void Draw(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options = {});

// The passes; they expect PrepareDraw to have run.
void DrawNormal(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options = {});
void DrawSphere(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options = {});
void DrawFast(FractalEngine& engine, PixelSink& sink, Machine& machine, const DrawOptions& options = {});
// On the device's screen.
void DrawNormal(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});
void DrawSphere(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});
void DrawFast(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});

// One keyboard poll: reads a waiting character into lastKey; true for Esc.
bool PollEscape(FractalEngine& engine, Machine& machine);

// Sphere geometry (degrees; row-major matrices).
Matrix3 RotationX(Real80 angle);
Matrix3 RotationY(Real80 angle);
struct Vector3 {
    Real80 x = 0, y = 0, z = 0;
};
Vector3 RotateVector(Real80 x, Real80 y, Real80 z, const Matrix3& m);
// The plane point shown at window pixel (px, py) of the sphere, or false for
// a pixel off the disc. Uses rotX and rotY of `ctx`.
bool SphereToPlane(std::int32_t px, std::int32_t py, const FractalEngine& engine, const RenderContext& ctx,
                   Real80& re, Real80& im);

}  // namespace vessantor
