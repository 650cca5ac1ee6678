// A sink that streams rows relies on two promises of the passes: only pixels
// of its area arrive, and none arrives for a row it was told is through (the
// Fast pass's right margin comes with its row of blocks). Every style,
// windows the Fast grid does not divide, areas that start and end inside a
// row of blocks.
#include <gtest/gtest.h>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "engine/pixel_sink.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

class CheckingSink : public PixelSink {
public:
    explicit CheckingSink(PlotArea area) : area_(area) {}
    PlotArea Area() const override { return area_; }
    std::uint8_t Bits() const override { return 8; }
    void Plot(const ItemBuffer& item) override {
        for (const PixelRun& run : item.runs) {
            EXPECT_GE(run.y, area_.top);
            EXPECT_LT(run.y, area_.bottom);
            EXPECT_GE(run.x, 0);
            EXPECT_LE(run.x + run.count, area_.width);
            EXPECT_GE(run.y, finished_) << "a pixel of row " << run.y << " after rows up to " << finished_
                                        << " were through";
            ++plotted_;
        }
    }
    void RowsFinished(std::int64_t row) override {
        EXPECT_GE(row, finished_) << "rows through go back";
        finished_ = std::max(finished_, row);
    }
    std::int64_t plotted() const { return plotted_; }

private:
    PlotArea area_;
    std::int64_t finished_ = 0;
    std::int64_t plotted_ = 0;
};

TEST(PixelSink, PixelsStayInTheAreaAndNeverFollowTheirRowsEnd) {
    for (std::uint8_t style : {kRenderNormal, kRenderFast, kRenderSphere}) {
        for (auto [width, height] : {std::pair{97, 71}, std::pair{40, 23}, std::pair{7, 5}}) {
            for (auto [top, bottom] : {std::pair{0, height}, std::pair{3, 12}, std::pair{height - 2, height}}) {
                SCOPED_TRACE("style " + std::to_string(style) + " " + std::to_string(width) + "x" +
                             std::to_string(height) + " rows " + std::to_string(top) + ".." + std::to_string(bottom));
                FractalEngine engine;
                engine.LoadTypeDefaults(1);
                engine.SetRenderStyle(style);
                engine.SetMaxIteration(40);
                engine.SetWindow(0, 0, width - 1, height - 1);
                engine.SetPosition(0, 0);
                Machine machine;
                CheckingSink sink({width, top, bottom, true});
                DrawOptions options;
                options.threads = 3;
                Draw(engine, sink, machine, options);
                if (style != kRenderSphere) {
                    EXPECT_GT(sink.plotted(), 0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace vessantor
