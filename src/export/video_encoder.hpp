#pragma once
// Frames in, a video file out, through FFmpeg's libraries: H.264 in MP4
// (yuv420p, as browsers play it), VP9 in WebM, lossless FFV1 in Matroska and
// GIF with the palette as its colour table. The file is written beside its
// name and takes it only when Finish completed it: a video stopped or failed
// half way leaves nothing under the name, and an older file there stays.
//
// Frames come in one of two forms: red, green, blue bytes, or palette
// indices with one palette for the whole video (a movie drawn in 256
// colours). Indexed frames keep their indices in GIF and in the lossless
// segments; every other codec gets them through the palette.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/palette.hpp"

namespace vessantor {

enum class VideoCodec : std::uint8_t { H264, Vp9, Ffv1, Gif };

std::optional<VideoCodec> VideoCodecNamed(std::string_view name);
std::string_view VideoCodecName(VideoCodec codec);
// The container's usual file ending: ".mp4", ".webm", ".mkv", ".gif".
std::string_view VideoFileEnding(VideoCodec codec);
bool LosslessCodec(VideoCodec codec);

// Frames per second as a fraction; the FLI player's pace is one frame per
// tick of the PC's timer, 1193182 / 65536 a second.
struct FrameRate {
    std::int32_t num = 1193182;
    std::int32_t den = 65536;
};
// "25", "29.97", "30000/1001": more than 0 and at most 1000 frames a second.
std::optional<FrameRate> ParseFrameRate(std::string_view text);
std::string FrameRateText(FrameRate rate);

enum class FrameForm : std::uint8_t { Rgb, Indexed };

struct VideoFormat {
    VideoCodec codec = VideoCodec::Ffv1;
    std::uint32_t width = 0, height = 0;
    FrameRate rate;
    FrameForm form = FrameForm::Rgb;
    Palette palette{};  // the DAC's 6-bit values, for indexed frames
    // Encoder threads: 1 keeps the whole encode on the calling thread, 0
    // lets the encoder choose.
    unsigned threads = 0;
    // FFV1 keeps indexed frames as their indices (grey levels), as segment
    // files do, instead of their colours.
    bool indicesAsGrey = false;
    // Stored in the container's tags (segment files say what they belong to).
    std::map<std::string, std::string> tags;
};

// Why a format cannot be written, or an empty text.
std::string VideoFormatProblem(const VideoFormat& format);

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();  // abandons an unfinished video
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts the video; false with a message when it cannot be.
    bool Open(const std::string& path, const VideoFormat& format, std::string& error);
    // One frame: width * height * 3 bytes (red, green, blue) or width *
    // height indices, row by row.
    bool AddFrame(const std::uint8_t* pixels, std::string& error);
    // Flushes the encoder, ends the container and puts the file in place.
    bool Finish(std::string& error);
    // Drops the video; the name keeps what it had.
    void Abandon();

    std::uint32_t FramesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A video read back frame by frame in the form it was written in (used to
// merge lossless segments).
class VideoReader {
public:
    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    bool Open(const std::string& path, std::string& error);
    const std::map<std::string, std::string>& Tags() const;
    std::uint32_t Width() const;
    std::uint32_t Height() const;
    // Indexed when the frames are single bytes (FFV1 grey), else Rgb.
    FrameForm Form() const;
    // The next frame into `pixels` (Width * Height * 3 or Width * Height
    // bytes); false at the end (error empty) or on a damaged file.
    bool NextFrame(std::uint8_t* pixels, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vessantor
