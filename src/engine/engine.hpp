#pragma once
// The fractal engine: owner of the parameter record, of the values derived
// from it for the current drawing, and of the render context.
#include <cstdint>

#include "engine/params.hpp"
#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

class FractalEngine {
public:
    FractalEngine();   // Init
    ~FractalEngine();  // Done
    FractalEngine(const FractalEngine&) = delete;
    FractalEngine& operator=(const FractalEngine&) = delete;

    // Re-initialises the record from a catalogue row; callers pass 1..18.
    void LoadTypeDefaults(std::uint16_t type);

    // Setters: each stores its arguments and does nothing else, except the
    // clamping of SetPercents.
    void SetWindow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void SetCorners(Real80 xmin, Real80 ymin, Real80 xmax, Real80 ymax);
    void SetSpecialValues(Real80 s1, Real80 s2, Real80 s3, Real80 s4);
    void SetMaxIteration(std::uint16_t n);
    void SetBailout(Real80 b);
    void SetRenderStyle(std::uint8_t s);
    void SetInvers(std::uint8_t f);
    void SetVideoMode(std::uint8_t resolution, std::uint8_t bits);
    void SetPosition(std::int32_t x, std::int32_t y);
    void SetDrawStyle(std::uint8_t s);
    void SetInnerColor(std::uint8_t c);
    void SetColorsUsed(std::int32_t n);
    void SetPercents(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // Everything Draw does before its pass: the derived values below, formula
    // selection, inversion wrapper, status reset. It also writes back into
    // the record: a limit below 2 raised to 2, the sphere centre and radius
    // from the window, and a zero Xwinkel or Ywinkel raised to 0.01.
    void PrepareDraw();

    // Only ever 0: PrepareDraw resets it and no pass sets it. Draw copies it
    // into the record's drawStatus, so a check of drawStatus right after a
    // Draw never fires; the byte stays in the record because the file
    // format carries it and a resumed render reads it from files.
    std::uint8_t status = 0;
    FractalParams params;

    // Derived by Draw for the current drawing.
    Real80 stepX = 0, stepY = 0;
    std::int32_t spanX = 0, spanY = 0;
    std::int32_t originX = 0, originY = 0;
    Real80 planeCenterRe = 0, planeCenterIm = 0;
    Real80 sphereScale = 0;
    Real80 redFactor = 0, greenFactor = 0, blueFactor = 0;

    RenderContext context;
};

// The BIOS equipment answer on this platform: a coprocessor is present.
bool CoprocessorPresent();

}  // namespace vessantor
