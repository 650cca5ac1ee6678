#pragma once
// Drawing: the render driver and its three passes (Normal, Sphere, Fast),
// pixel plotting and the escape poll between scan lines.
//
// The passes compute on every core: workers, each with its own copy of the
// render context, compute rows (or a row of grid blocks) ahead, down to the
// frame-buffer bytes of each pixel, and the calling thread writes them to
// the screen a row at a time in the pass's order and polls the keyboard
// between rows. Every pixel is computed by the same
// operations as in the one-thread order, so the picture and the resume
// position after an Esc do not depend on the number of threads.
//
// Pixels that lie off the screen of the mode in use are not computed (the
// device would ignore them); the resume position still moves exactly as if
// they had been, so records from files that describe windows far larger than
// any mode draw in bounded time.
#include <cstdint>
#include <functional>

#include "engine/engine.hpp"
#include "engine/render_context.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {

class WorkerPool;

struct DrawOptions {
    // Worker threads; 0 means all cores, 1 computes on the calling thread.
    unsigned threads = 0;
    // Called on the calling thread as rows complete (grid rows in the Fast
    // style). rowsDone counts from the top of the pass's area.
    std::function<void(std::int32_t rowsDone, std::int32_t rowsTotal)> progress;
    // A pool to reuse across drawings (the movie maker draws many); when set,
    // `threads` is ignored.
    WorkerPool* pool = nullptr;
    // At most this many iterations a point whatever the record asks (0: no
    // bound), so that a harness feeding arbitrary input keeps every drawing
    // short. The program itself never sets it.
    std::uint16_t iterationCeiling = 0;
};

// Derives the drawing values (PrepareDraw), runs the pass of renderStyle
// (0 Normal, 1 Sphere, 2 Fast, anything else none) and stores the status in
// drawStatus.
void Draw(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});

// The passes; they expect PrepareDraw to have run.
void DrawNormal(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});
void DrawSphere(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});
void DrawFast(FractalEngine& engine, GraphicsDevice& device, Machine& machine, const DrawOptions& options = {});

// Plots colour number `colour` at the resume position (posx, posy) of the
// window, split into red, green and blue by the percentages.
void PlotPoint(FractalEngine& engine, GraphicsDevice& device, std::uint16_t colour);

// The colour PlotPoint hands to PutPixel for a colour number and `bits`.
PixelColour PixelFor(const FractalEngine& engine, std::uint8_t bits, std::uint16_t colour);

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
