// The Sphere pass and its projection.
#include <gtest/gtest.h>

#include <cmath>

#include "passes_fixture.hpp"

namespace vessantor {
namespace {

using testing_passes::KeyAtPoll;
using testing_passes::Screen;
using testing_passes::Threads;

// Checks the Sphere pass and the projection under it, SphereToPlane, which turns a pixel into a
// point of the plane or reports that it lies off the disc. SphereOnFullScreen gives a disc with
// centre (159, 99) and radius 99, from which the expected numbers follow. Where a whole frame is
// compared, ModelSphere draws it on a second engine and screen with the same settings. Code that
// calls SphereToPlane directly must first set context.rotX and context.rotY.
void SphereOnFullScreen(FractalEngine& engine) {
    engine.SetWindow(0, 0, 319, 199);
    engine.SetPosition(0, 0);
    engine.SetRenderStyle(kRenderSphere);
}

TEST(DrawSphere, VisitsTheDiscOfTheWindowsCentreAndHalfHeight) {
    for (unsigned threads : {1u, 5u}) {
        Screen screen;
        FractalEngine engine;
        SphereOnFullScreen(engine);
        engine.PrepareDraw();
        engine.context.formula = testing_passes::CountingFormula;  // colour 7 everywhere
        DrawSphere(engine, screen.device, screen.machine, Threads(threads));
        // The starting values lie outside the screen, so a frame without any pixel of colour 7
        // fails the checks below.
        std::int32_t left = 999, right = -1, top = 999, bottom = -1;
        for (std::int32_t y = 0; y < 200; ++y)
            for (std::int32_t x = 0; x < 320; ++x)
                if (screen.Index(x, y) == 7) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // The loops stop before centre plus radius, so the disc is not symmetric: columns run from
        // 159 - 99 = 60 to 159 + 99 - 1 = 257, and rows from 0 to 197. Row 0 touches the disc only
        // at column 159.
        EXPECT_EQ(left, 60);
        EXPECT_EQ(right, 257);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(bottom, 197);
        EXPECT_EQ(screen.Index(60, 0), 0xEE);  // off the disc: untouched
        // After the last row the position has already moved on to the next one, at the disc's left
        // edge.
        EXPECT_EQ(engine.params.posy, 198);
        EXPECT_EQ(engine.params.posx, 60);
    }
}

TEST(SphereToPlane, CentreShowsThePlaneCentreMirroredAndTurnsWithTheAngles) {
    struct Case {
        Real80 xwinkel, ywinkel;
        Real80 re, im;  // expected, up to the small turn
    };
    // Rectangle (1, 1) to (3, 3): centre (2, 2), scale 2/3.
    for (const Case c : {Case{0, 0, 2.0L, -2.0L}, Case{0, 90, 2.0L - 2.0L / 3.0L, -2.0L}}) {
        FractalEngine engine;
        SphereOnFullScreen(engine);
        // The centre must be away from zero for the mirroring to show: the expected imaginary part
        // is -2, and with a centre of 0 both signs would look alike.
        engine.SetCorners(1, 1, 3, 3);
        engine.params.Xwinkel = c.xwinkel;
        engine.params.Ywinkel = c.ywinkel;
        engine.PrepareDraw();
        // PrepareWith and PrepareDraw are not enough here; the matrices come from the angles, so
        // they are built after the angles are set.
        engine.context.rotX = RotationX(engine.params.Xwinkel);
        engine.context.rotY = RotationY(engine.params.Ywinkel);
        Real80 re = 0, im = 0;
        ASSERT_TRUE(SphereToPlane(159, 99, engine, engine.context, re, im));
        EXPECT_NEAR(static_cast<double>(re), static_cast<double>(c.re), 1e-3);
        EXPECT_NEAR(static_cast<double>(im), static_cast<double>(c.im), 1e-3);
        EXPECT_FALSE(SphereToPlane(0, 0, engine, engine.context, re, im));
        // A distance of exactly 99 from the centre still counts as on the disc, while 100 does
        // not.
        EXPECT_TRUE(SphereToPlane(60, 99, engine, engine.context, re, im));   // the rim
        EXPECT_FALSE(SphereToPlane(59, 99, engine, engine.context, re, im));
    }
}

TEST(SphereToPlane, RotationsAreTheTablesMatrices) {
    const Matrix3 x = RotationX(90);
    EXPECT_EQ(x[0][0], 1.0L);
    EXPECT_NEAR(static_cast<double>(x[1][2]), 1.0, 1e-18);
    // The opposite signs of these two elements tell the matrix from its transpose, which would
    // turn the other way.
    EXPECT_NEAR(static_cast<double>(x[2][1]), -1.0, 1e-18);
    const Matrix3 y = RotationY(90);
    const Vector3 v = RotateVector(0, 0, -1, y);  // the disc centre's normal
    // This is the same turn that moves the centre's real part from 2 to 2 - 2/3 in the test above.
    EXPECT_NEAR(static_cast<double>(v.x), -1.0, 1e-18);
    EXPECT_NEAR(static_cast<double>(v.z), 0.0, 1e-18);
}

TEST(DrawSphere, EscLeavesTheRowAndTheNextDrawFinishesLikeTheOneThreadOrder) {
    for (unsigned threads : {1u, 6u}) {
        Screen screen;
        FractalEngine engine;
        SphereOnFullScreen(engine);
        engine.params.Xwinkel = 20;
        engine.params.Ywinkel = -35;
        {
            // One poll follows each row and rows count from 0, so poll 40 belongs to row 39.
            KeyAtPoll esc(screen.machine, 40);  // the poll after row 39
            Draw(engine, screen.device, screen.machine, Threads(threads));
        }
        // The poll comes before the step to the next row, so the position keeps row 39 with the
        // column already past its end. The next draw finds no pixel left there and goes on with
        // row 40 at column 60.
        EXPECT_EQ(engine.params.posy, 39);
        EXPECT_EQ(engine.params.posx, 159 + 99);
        // The screen is not wiped in between: the frame compared below is the sum of both draws,
        // against a model drawn without a break.
        Draw(engine, screen.device, screen.machine, Threads(threads));

        Screen model;
        FractalEngine reference;
        SphereOnFullScreen(reference);
        reference.params.Xwinkel = 20;
        reference.params.Ywinkel = -35;
        reference.PrepareDraw();
        testing_passes::ModelSphere(reference, model.device, model.machine);
        EXPECT_EQ(screen.Bytes(), model.Bytes()) << threads;
        EXPECT_EQ(engine.params.posy, reference.params.posy);
        EXPECT_EQ(engine.params.posx, reference.params.posx);
    }
}

TEST(DrawSphere, WindowsOffTheScreenOrDegenerateMatchTheOneThreadOrder) {
    struct Case {
        const char* what;
        std::int32_t x1, y1, x2, y2, posx, posy;
    };
    // The start matters as much as the window. Resuming at 100, 50 leaves rows 0 to 49 untouched
    // and begins row 50 at column 100, but later rows at column 60. The reversed window starts at
    // -500, -400 so that the row loop can be entered even when centre plus radius is negative.
    for (const Case c : {Case{"movie window", 80, 50, 240, 150, 0, 0}, Case{"larger than the mode", -100, -60, 500, 300, 0, 0},
                         Case{"one row", 0, 0, 319, 1, 0, 0}, Case{"reversed", 300, 190, 10, 20, -500, -400},
                         Case{"resume mid row", 0, 0, 319, 199, 100, 50}}) {
        for (unsigned threads : {1u, 4u}) {
            Screen screen, model;
            FractalEngine engine, reference;
            for (FractalEngine* e : {&engine, &reference}) {
                e->SetWindow(c.x1, c.y1, c.x2, c.y2);
                e->SetPosition(c.posx, c.posy);
                e->SetRenderStyle(kRenderSphere);
                e->SetMaxIteration(25);
            }
            Draw(engine, screen.device, screen.machine, Threads(threads));
            reference.PrepareDraw();
            testing_passes::ModelSphere(reference, model.device, model.machine);
            // Untouched pixels keep the fill byte in both buffers, so a plot outside the model's
            // pixels fails here too.
            EXPECT_EQ(screen.Bytes(), model.Bytes()) << c.what;
            EXPECT_EQ(engine.params.posx, reference.params.posx) << c.what;
            EXPECT_EQ(engine.params.posy, reference.params.posy) << c.what;
        }
    }
}

}  // namespace
}  // namespace vessantor
