#pragma once
// Shared pieces of the render pass tests: a machine with a graphics mode, the
// passes written out literally in their one-thread order (the model the
// real passes must match byte for byte), probe formulas, and a keyboard host
// that presses a key at a chosen poll.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/colouring.hpp"
#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "engine/plot_point.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"

namespace vessantor::testing_passes {

// A machine in a graphics mode whose frame buffer starts out filled with a
// byte no pass writes by chance in the tests that look for untouched pixels.
struct Screen {
    Machine machine;
    GraphicsDevice device{machine};

    explicit Screen(std::uint16_t width = 320, std::uint16_t height = 200, std::uint8_t bits = 8) {
        device.SetGraphMode(width, height, bits);
        Fill(0xEE);
    }
    std::size_t UsedBytes() const {
        return static_cast<std::size_t>(machine.video.mode.bytesPerLine) * machine.video.mode.height;
    }
    void Fill(std::uint8_t value) {
        std::fill(machine.video.memory.begin(), machine.video.memory.begin() + static_cast<std::ptrdiff_t>(UsedBytes()),
                  value);
    }
    std::vector<std::uint8_t> Bytes() const {
        return {machine.video.memory.begin(), machine.video.memory.begin() + static_cast<std::ptrdiff_t>(UsedBytes())};
    }
    std::uint8_t Index(std::int32_t x, std::int32_t y) {
        PixelColour c;
        device.GetPixel(x, y, c);
        return c.red;
    }
};

// Presses `ascii` when KeyAvailable has been called `atPoll` times.
struct KeyAtPoll : InputHost {
    Machine& machine;
    std::int64_t atPoll;
    std::uint8_t ascii;
    std::int64_t polls = 0;
    KeyAtPoll(Machine& m, std::int64_t n, std::uint8_t key = key::kEsc) : machine(m), atPoll(n), ascii(key) {
        machine.input.host = this;
    }
    ~KeyAtPoll() override { machine.input.host = nullptr; }
    void Poll(const PollInfo& info) override {
        if (info.source != PollSource::Keyboard) return;
        if (++polls == atPoll) PushKey(machine, ascii, ascii == key::kEsc ? 1 : 0);
    }
    void WaitForInput() override {}
};

// A formula whose result depends on every bit of the point: a pixel computed
// at a point that differs in the last bit gets another colour (almost surely).
inline std::uint16_t HashFormula(RenderContext& ctx, Real80 x, Real80 y) {
    std::uint32_t h = 2166136261u;
    for (Real80 v : {x, y}) {
        for (std::uint8_t b : EncodeReal80(v)) h = (h ^ b) * 16777619u;
    }
    ctx.lastZ = {x, y};
    return static_cast<std::uint16_t>((h ^ (h >> 16)) % 250 + 1);  // never the iteration limit
}

// Counts its calls (one-thread tests only read it) and gives a fixed result.
inline std::atomic<std::int64_t> g_probeCalls{0};
inline std::uint16_t CountingFormula(RenderContext& ctx, Real80 x, Real80 y) {
    g_probeCalls.fetch_add(1, std::memory_order_relaxed);
    ctx.lastZ = {x, y};
    return 7;
}

// Prepares the engine and replaces the selected formula by `formula`.
inline void PrepareWith(FractalEngine& engine, FormulaFn formula) {
    engine.PrepareDraw();
    engine.context.formula = formula;
}

inline std::uint16_t Colour(FractalEngine& e, Real80 x, Real80 y) {
    e.context.pointX = x;
    e.context.pointY = y;
    const std::uint16_t r = e.context.formula(e.context, x, y);
    return MapColor(e.params, e.context, r);
}

// Where the Normal pass's walk from the window's top left corner is at
// column c and row r: c single additions of stepX, r single subtractions of
// stepY. A walk that starts before the window (only a file holds a negative
// position) starts where the multiplication puts it.
inline Real80 WalkedX(const FractalEngine& e, std::int64_t c) {
    if (c < 0) return e.params.xmin + static_cast<Real80>(c) * e.stepX;
    Real80 x = e.params.xmin;
    for (std::int64_t i = 0; i < c; ++i) x = x + e.stepX;
    return x;
}
inline Real80 WalkedY(const FractalEngine& e, std::int64_t r) {
    if (r < 0) return e.params.ymax - static_cast<Real80>(r) * e.stepY;
    Real80 y = e.params.ymax;
    for (std::int64_t i = 0; i < r; ++i) y = y - e.stepY;
    return y;
}

// The passes exactly as their algorithms read, one pixel after the other.
inline void ModelNormal(FractalEngine& e, GraphicsDevice& d, Machine& m) {
    FractalParams& p = e.params;
    Real80 y = WalkedY(e, p.posy);
    while (p.posy <= e.spanY) {
        Real80 x = WalkedX(e, p.posx);
        while (p.posx <= e.spanX) {
            PlotPoint(e, d, Colour(e, x, y));
            p.posx = p.posx + 1;
            x = x + e.stepX;
        }
        p.posx = 0;
        p.posy = p.posy + 1;
        y = y - e.stepY;
        if (PollEscape(e, m)) return;
    }
}

inline void ModelSphere(FractalEngine& e, GraphicsDevice& d, Machine& m) {
    e.context.rotX = RotationX(e.params.Xwinkel);
    e.context.rotY = RotationY(e.params.Ywinkel);
    FractalParams& p = e.params;
    while (p.posy < p.sphereCenterY + p.sphereRadius) {
        while (p.posx < p.sphereCenterX + p.sphereRadius) {
            Real80 re = 0, im = 0;
            if (SphereToPlane(p.posx, p.posy, e, e.context, re, im)) PlotPoint(e, d, Colour(e, re, im));
            p.posx = p.posx + 1;
        }
        if (PollEscape(e, m)) return;
        p.posy = p.posy + 1;
        p.posx = p.sphereCenterX - p.sphereRadius;
    }
}

inline void ModelFast(FractalEngine& e, GraphicsDevice& d, Machine& m) {
    FractalParams& p = e.params;
    const Real80 dx = 5 * e.stepX, dy = 5 * e.stepY;
    Real80 Y = p.ymax, X = p.xmin;
    const std::int32_t nx = Trunc(static_cast<Real80>(e.spanX) / 5);
    const std::int32_t ny = Trunc(static_cast<Real80>(e.spanY) / 5);
    if (nx < 0) return;
    std::vector<std::uint16_t> corner(static_cast<std::size_t>(nx) + 1);
    for (std::int32_t i = 0; i <= nx; ++i) {
        corner[static_cast<std::size_t>(i)] = Colour(e, X, Y);
        X = X + dx;
    }
    for (std::int32_t j = 1; j <= ny; ++j) {
        Y = Y - dy;
        X = p.xmin;
        std::uint16_t left = Colour(e, X, Y);
        for (std::int32_t i = 1; i <= nx; ++i) {
            X = X + dx;
            const std::uint16_t right = Colour(e, X, Y);
            const std::uint16_t a = corner[static_cast<std::size_t>(i - 1)], b = corner[static_cast<std::size_t>(i)];
            if (left == right && right == a && a == b) {
                for (std::int32_t row = 5 * (j - 1); row < 5 * j; ++row)
                    for (std::int32_t col = 5 * (i - 1); col < 5 * i; ++col) {
                        p.posx = col;
                        p.posy = row;
                        PlotPoint(e, d, a);
                    }
            } else {
                Real80 yp = Y + dy;
                for (std::int32_t row = 5 * (j - 1); row < 5 * j; ++row) {
                    Real80 xp = X - dx;
                    for (std::int32_t col = 5 * (i - 1); col < 5 * i; ++col) {
                        p.posx = col;
                        p.posy = row;
                        PlotPoint(e, d, Colour(e, xp, yp));
                        xp = xp + e.stepX;
                    }
                    yp = yp - e.stepY;
                }
            }
            corner[static_cast<std::size_t>(i - 1)] = left;
            left = right;
        }
        corner[static_cast<std::size_t>(nx)] = left;
        if (PollEscape(e, m)) return;
    }
    // The margins the grid leaves, with the Normal pass's pixels: beside the
    // grid's rows first, then the rows below it across the whole width.
    if (e.spanX < 0 || e.spanY < 0) return;
    const auto margin = [&](std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn) {
        for (std::int32_t row = firstRow; row <= lastRow; ++row) {
            const Real80 y = WalkedY(e, row);
            Real80 x = WalkedX(e, firstColumn);
            for (std::int32_t col = firstColumn; col <= e.spanX; ++col) {
                p.posx = col;
                p.posy = row;
                PlotPoint(e, d, Colour(e, x, y));
                x = x + e.stepX;
            }
            if (PollEscape(e, m)) return false;
        }
        return true;
    };
    if (!margin(0, 5 * std::max(ny, 0) - 1, 5 * nx)) return;
    margin(5 * std::max(ny, 0), e.spanY, 0);
}

inline void ModelPass(FractalEngine& e, GraphicsDevice& d, Machine& m) {
    switch (e.params.renderStyle) {
        case 0: ModelNormal(e, d, m); break;
        case 1: ModelSphere(e, d, m); break;
        case 2: ModelFast(e, d, m); break;
        default: break;
    }
}

// Drawing options that ask for `n` threads.
inline DrawOptions Threads(unsigned n) {
    DrawOptions o;
    o.threads = n;
    return o;
}

}  // namespace vessantor::testing_passes
