#include "export/poster_render.hpp"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/engine.hpp"
#include "engine/pixel_sink.hpp"
#include "export/supersample.hpp"
#include "files/png_writer.hpp"
#include "platform/keyboard.hpp"

namespace vessantor {

namespace {

// Takes the pass's pixels for the virtual rows of the range and hands the
// finished rows on, reduced k to 1. Rows a pass leaves undrawn (off the
// sphere's disc) keep the bytes of a cleared screen. Indices are handed on
// as the workers' items brought them: the calling thread, which does every
// serial step of a poster, only copies them.
class PosterSink : public PixelSink {
public:
    PosterSink(const PosterShape& shape, RowRange rows, std::uint8_t bits, const Palette& palette, Machine& machine,
               const PosterRowFn& row, PosterRowForm form)
        : indices_(form == PosterRowForm::Indices),
          k_(shape.supersample),
          wide_(std::int64_t{shape.width} * shape.supersample),
          top_(std::int64_t{rows.first} * k_),
          bottom_(std::int64_t{rows.end} * k_),
          next_(top_),
          bits_(bits),
          colours_(bits, palette),
          rowBytes_(static_cast<std::size_t>(wide_) * static_cast<std::size_t>(colours_.PixelBytes())),
          rgb_(indices_ ? 0 : static_cast<std::size_t>(wide_) * 3),
          reducer_(shape.width, shape.supersample),
          machine_(machine),
          row_(row) {}

    PlotArea Area() const override { return {wide_, top_, bottom_, true}; }
    std::uint8_t Bits() const override { return bits_; }

    void Plot(const ItemBuffer& item) override {
        const std::size_t size = static_cast<std::size_t>(colours_.PixelBytes());
        for (const PixelRun& run : item.runs) {
            if (run.y < next_ || run.y >= bottom_ || run.x < 0 || run.count <= 0 || run.x + run.count > wide_)
                continue;
            std::vector<std::uint8_t>& row = Row(run.y);
            const std::uint8_t* from = item.bytes.data() + run.offset;
            std::copy(from, from + static_cast<std::size_t>(run.count) * size,
                      row.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(run.x) * size));
        }
    }

    void RowsFinished(std::int64_t row) override {
        row = std::min(row, bottom_);
        while (next_ < row && !stopped_) {
            if (pending_.empty()) pending_.emplace_back(rowBytes_, 0);
            ++next_;
            if (indices_) {
                Deliver(pending_.front().data());
            } else {
                colours_.ToRgb(pending_.front().data(), static_cast<std::size_t>(wide_), rgb_.data());
                if (reducer_.Add(rgb_.data())) Deliver(reducer_.Row());
            }
            Recycle();
        }
    }

    std::uint32_t Delivered() const { return delivered_; }
    bool Stopped() const { return stopped_; }

private:
    std::vector<std::uint8_t>& Row(std::int64_t y) {
        const auto index = static_cast<std::size_t>(y - next_);
        while (pending_.size() <= index) {
            if (spare_.empty()) {
                pending_.emplace_back(rowBytes_, 0);
            } else {
                pending_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
        return pending_[index];
    }

    // The front row's buffer, cleared, for a later row: after the first rows
    // nothing allocates.
    void Recycle() {
        std::vector<std::uint8_t> done = std::move(pending_.front());
        pending_.pop_front();
        std::fill(done.begin(), done.end(), 0);
        spare_.push_back(std::move(done));
    }

    void Deliver(const std::uint8_t* row) {
        if (row_(row)) {
            ++delivered_;
            return;
        }
        stopped_ = true;
        PushKey(machine_, key::kEsc, 0x01);  // the pass stops as after a user's Esc
    }

    bool indices_;
    int k_;
    std::int64_t wide_, top_, bottom_, next_;
    std::uint8_t bits_;
    FrameColours colours_;
    std::size_t rowBytes_;
    std::deque<std::vector<std::uint8_t>> pending_;  // rows next_, next_ + 1, ...
    std::vector<std::vector<std::uint8_t>> spare_;
    std::vector<std::uint8_t> rgb_;
    Supersampler reducer_;
    Machine& machine_;
    const PosterRowFn& row_;
    std::uint32_t delivered_ = 0;
    bool stopped_ = false;
};

}  // namespace

bool ValidPosterShape(const PosterShape& shape) {
    return shape.width >= 1 && shape.width <= kPosterLargestSide && shape.height >= 1 &&
           shape.height <= kPosterLargestSide && shape.supersample >= 1 &&
           shape.supersample <= kPosterLargestSupersample;
}

bool PosterDepth(std::uint8_t bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24; }

bool PosterHasIndices(std::uint8_t bits, int supersample) { return bits == 8 && supersample == 1; }

PosterRowForm PosterFileForm(std::uint8_t bits, int supersample) {
    return PosterHasIndices(bits, supersample) ? PosterRowForm::Indices : PosterRowForm::Rgb;
}

PngColours PosterColours(std::uint8_t bits, int supersample, const Palette& palette) {
    PngColours colours;
    if (!PosterHasIndices(bits, supersample)) return colours;
    colours.indexed = true;
    std::transform(palette.begin(), palette.end(), colours.palette.begin(), WidenDacValue);
    return colours;
}

std::uint32_t RenderPosterRows(const FractalParams& record, const Palette& palette, const PosterShape& shape,
                               RowRange rows, Machine& machine, const DrawOptions& options, const PosterRowFn& row,
                               PosterRowForm form) {
    rows.end = std::min(rows.end, shape.height);
    if (!ValidPosterShape(shape) || !PosterDepth(record.bitsPerPixel) || rows.Count() == 0) return 0;
    if (form == PosterRowForm::Indices && !PosterHasIndices(record.bitsPerPixel, shape.supersample)) return 0;
    FractalEngine engine;
    engine.params = record;
    const std::int64_t k = shape.supersample;
    engine.SetWindow(0, 0, static_cast<std::int32_t>(k * shape.width - 1),
                     static_cast<std::int32_t>(k * shape.height - 1));
    engine.SetPosition(0, 0);
    PosterSink sink(shape, rows, record.bitsPerPixel, palette, machine, row, form);
    Draw(engine, sink, machine, options);
    // A pass says nothing of the rows below its last plotted one (the margin
    // under a disc); unless it was stopped they are through as well.
    if (engine.context.lastKey != key::kEsc && !sink.Stopped()) sink.RowsFinished(k * rows.end);
    // The Esc the sink pushed to stop the pass may still wait when the pass
    // ended first; it must not stop the next render on this machine.
    if (sink.Stopped())
        while (KeyAvailable(machine)) ReadCharDos(machine);
    return sink.Delivered();
}

}  // namespace vessantor
