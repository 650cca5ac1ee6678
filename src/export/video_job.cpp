/*
 * Draws movie frames on several threads and hands them to a video encoder in index order.
 * MovieScreenFrames and PosterFrames each return a factory; a call of it makes one drawing
 * function with a drawer or machine of its own, which fills a byte vector for a given index.
 * RunVideoJob passes the factory to FramesInOrder, then takes, encodes and releases one frame
 * after another. Both factories refer to the caller's records, so that list must outlive the run.
 */
#include "export/video_job.hpp"

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "engine/worker_pool.hpp"
#include "export/movie_frame.hpp"
#include "files/png_writer.hpp"

namespace vessantor {

FrameWorkFactory MovieScreenFrames(const std::vector<FractalParams>& records, const DrawOptions& options) {
    DrawOptions single = options;
    single.threads = 1;  // the frames themselves are the threads' work
    single.pool = nullptr;
    single.progress = nullptr;
    // The drawer is created on each factory call and shared only by copies of that one function,
    // so drawing functions do not touch each other's drawer.
    return [&records, single] {
        auto drawer = std::make_shared<MovieFrameDrawer>();
        return FrameWork([&records, single, drawer](std::uint32_t index, std::vector<std::uint8_t>& pixels) {
            FliPicture picture;
            drawer->Draw(records.at(index), single, picture);
            pixels.assign(picture.begin(), picture.end());
            return true;
        });
    };
}

namespace {

// The first palette entry of each colour, as the screen shows them.
std::map<std::uint32_t, std::uint8_t> IndicesOfColours(const Palette& palette) {
    std::map<std::uint32_t, std::uint8_t> indices;
    // Counting down lets the lowest index win where colours repeat: if entries 3 and 9 are equal,
    // 9 is stored first and 3 then replaces it.
    for (std::size_t i = 256; i-- > 0;) {
        const auto colour = std::uint32_t{WidenDacValue(palette[3 * i])} << 16 |
                            std::uint32_t{WidenDacValue(palette[3 * i + 1])} << 8 | WidenDacValue(palette[3 * i + 2]);
        indices[colour] = static_cast<std::uint8_t>(i);
    }
    return indices;
}

}  // namespace

FrameWorkFactory PosterFrames(const std::vector<FractalParams>& records, const Palette& palette,
                              const PosterShape& shape, bool indexed, const DrawOptions& options,
                              const std::atomic<bool>& stop) {
    // Built once and const, so the drawing functions can look up in the one map without a lock.
    auto indices = std::make_shared<const std::map<std::uint32_t, std::uint8_t>>(IndicesOfColours(palette));
    return [&records, &stop, palette, shape, indexed, options, indices] {
        auto machine = std::make_shared<Machine>(DrawingProfile());
        return FrameWork([&records, &stop, palette, shape, indexed, options, indices, machine](
                             std::uint32_t index, std::vector<std::uint8_t>& pixels) {
            const std::size_t width = shape.width;
            pixels.resize(width * shape.height * (indexed ? 1 : 3));
            std::uint8_t* to = pixels.data();
            const auto row = [&](const std::uint8_t* rgb) {
                if (indexed) {
                    for (std::size_t x = 0; x < width; ++x, rgb += 3) {
                        // The key is packed as in IndicesOfColours, red in the top byte of 24
                        // bits; a colour the palette lacks becomes index 0.
                        const auto found = indices->find(std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2]);
                        *to++ = found == indices->end() ? 0 : found->second;
                    }
                } else {
                    std::memcpy(to, rgb, width * 3);
                    to += width * 3;
                }
                return !stop.load(std::memory_order_relaxed);
            };
            // The frames in flight share the pool, the earlier frame first: they
            // finish one after another, as the encoder takes them, instead of
            // all together at the end of a batch.
            DrawOptions frameOptions = options;
            // Lives in this call's scope because frameOptions.pool points at it while the rows are
            // rendered.
            std::optional<WorkerPool> share;
            if (options.pool != nullptr) frameOptions.pool = &share.emplace(*options.pool, index);
            return RenderPosterRows(records.at(index), palette, shape, {0, shape.height}, *machine, frameOptions,
                                    row) == shape.height;
        });
    };
}

VideoResult RunVideoJob(std::uint32_t count, const FrameWorkFactory& frames, unsigned threads,
                        const VideoFormat& format, const std::string& output, const std::atomic<bool>& stop,
                        const VideoProgress& progress) {
    VideoResult result;
    VideoEncoder encoder;
    if (!encoder.Open(output, format, result.error)) return result;
    const std::size_t frameBytes =
        std::size_t{format.width} * format.height * (format.form == FrameForm::Indexed ? 1 : 3);
    // A few frames beyond one per thread, so that a thread that finished
    // early does not wait for the encoder.
    FramesInOrder inOrder(count, threads, threads + 2, frames);
    for (std::uint32_t index = 0; index < count; ++index) {
        FramesInOrder::Wait wait = FramesInOrder::Wait::NotYet;
        // Waiting in steps of 50 ms lets a stop be noticed while a slow frame is still being
        // drawn.
        while (wait == FramesInOrder::Wait::NotYet && !stop.load())
            wait = inOrder.WaitForNext(std::chrono::milliseconds(50));
        // Tested before the wait result: a poster frame cut short by `stop` reports failure, and
        // would otherwise end the run as Failed rather than Stopped.
        if (stop.load()) {
            result.outcome = VideoOutcome::Stopped;
            return result;  // the encoder is dropped with its file
        }
        // AddFrame gets a bare pointer, so the length is settled here: a 320 x 200 frame must hold
        // 64000 bytes indexed, 192000 in colour.
        if (wait == FramesInOrder::Wait::Failed || inOrder.Next().size() != frameBytes) {
            result.error = "frame " + std::to_string(index + 1) + " could not be drawn";
            return result;
        }
        if (!encoder.AddFrame(inOrder.Next().data(), result.error)) return result;
        inOrder.Release();
        result.framesDone = index + 1;
        if (progress) progress(result.framesDone, count);
    }
    // Finish can still fail after the last frame; the outcome then stays Failed although
    // framesDone equals count.
    if (!encoder.Finish(result.error)) return result;
    result.outcome = VideoOutcome::Done;
    return result;
}

}  // namespace vessantor
