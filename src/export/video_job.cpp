#include "export/video_job.hpp"

#include <chrono>
#include <memory>

#include "export/movie_frame.hpp"

namespace vessantor {

FrameWorkFactory MovieScreenFrames(const std::vector<FractalParams>& records, const DrawOptions& options) {
    DrawOptions single = options;
    single.threads = 1;  // the frames themselves are the threads' work
    single.pool = nullptr;
    single.progress = nullptr;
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
        while (wait == FramesInOrder::Wait::NotYet && !stop.load())
            wait = inOrder.WaitForNext(std::chrono::milliseconds(50));
        if (stop.load()) {
            result.outcome = VideoOutcome::Stopped;
            return result;  // the encoder is dropped with its file
        }
        if (wait == FramesInOrder::Wait::Failed || inOrder.Next().size() != frameBytes) {
            result.error = "frame " + std::to_string(index + 1) + " could not be drawn";
            return result;
        }
        if (!encoder.AddFrame(inOrder.Next().data(), result.error)) return result;
        inOrder.Release();
        result.framesDone = index + 1;
        if (progress) progress(result.framesDone, count);
    }
    if (!encoder.Finish(result.error)) return result;
    result.outcome = VideoOutcome::Done;
    return result;
}

}  // namespace vessantor
