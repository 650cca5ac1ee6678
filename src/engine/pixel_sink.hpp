#pragma once
// Where a pass's pixels go: the emulated screen, or rows handed on to be
// streamed elsewhere (a poster, a video frame). The pass computes exactly
// the pixels of the sink's area, hands them over in its own order and says
// when rows are through; what becomes of them is the sink's business.
#include <cstdint>

#include "engine/worker_pool.hpp"

namespace vessantor {

class GraphicsDevice;

// The screen pixels a sink takes: columns 0..width-1, rows top..bottom-1.
// A sink that streams rows holds only the rows in flight: every row is
// through before pixels of the rows far below it arrive (the Fast pass then
// draws the margin beside each row of grid blocks with that row, not after
// the whole grid).
struct PlotArea {
    std::int64_t width = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    bool streamsRows = false;
};

class PixelSink {
public:
    virtual ~PixelSink() = default;
    virtual PlotArea Area() const = 0;
    // The depth whose frame-buffer bytes the runs carry (8, 15, 16, 24).
    virtual std::uint8_t Bits() const = 0;
    // The runs of one finished item, on the calling thread, in pass order.
    virtual void Plot(const ItemBuffer& item) = 0;
    // Screen rows above `row` receive nothing more from this pass.
    virtual void RowsFinished(std::int64_t row) { (void)row; }
};

// The graphics device as a sink: its whole screen in the mode in use (none
// outside graphics), a block move per run and bank.
class DeviceSink : public PixelSink {
public:
    explicit DeviceSink(GraphicsDevice& device) : device_(device) {}
    PlotArea Area() const override;
    std::uint8_t Bits() const override;
    void Plot(const ItemBuffer& item) override;

private:
    GraphicsDevice& device_;
};

}  // namespace vessantor
