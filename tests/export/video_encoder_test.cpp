/*
 * Writes short synthetic videos through the encoder and checks them from outside, with ffprobe and
 * ffmpeg, or with the project's own reader. The frame makers compute each frame from its number
 * alone, so a test can build the expected picture again at any time. Write runs the whole sequence
 * of opening, adding frames and finishing, and returns the RGB bytes a lossless decode must give.
 * Other tests leave out the finish or pass a format that must be refused, then look at what
 * remains in the folder. The last test covers the parsing of frame rates and needs no files.
 */
#include "export/video_encoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "export/video_test_support.hpp"
#include "files/png_writer.hpp"

namespace vessantor {
namespace {

using test::Bytes;

// AddFrame gets only a pointer, so the frame makers and Format must use the same size. A frame is
// 64 * 48 = 3072 bytes as indices and 9216 as RGB.
constexpr std::uint32_t kWidth = 64, kHeight = 48;

// Frames that differ everywhere from frame to frame, with every palette
// index in use.
Bytes IndexedFrame(int f) {
    Bytes frame(kWidth * kHeight);
    // The sums wrap at 256: the last pixel of frame 0 is 63 * 7 + 47 * 13 = 1052, stored as 28.
    // Each next frame adds 31 to every pixel.
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] = static_cast<std::uint8_t>(x * 7 + y * 13 + f * 31);
    return frame;
}

Bytes RgbFrame(int f) {
    Bytes frame(kWidth * kHeight * 3);
    // Without i / 97 the pattern would repeat every 256 bytes. Byte 97 of frame 1 is 485 + 17 + 1
    // = 503, stored as 247.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 5 + f * 17 + i / 97);
    return frame;
}

// Only 64 distinct colours, each four times, as palettes often repeat
// entries (the VGA default ends in black eight times).
Palette TestPalette() {
    Palette palette{};
    // Values stay within 0 to 63, the range of a VGA DAC. Entry n starts with 33 * n % 64, so
    // entries 0, 64, 128 and 192 all hold 0, 11, 22.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>((i * 11) % 64);
    return palette;
}

// Appends instead of replacing, so successive frames end up back to back, as DecodeRgb returns
// them.
void AppendThroughPalette(const Bytes& indices, const Palette& palette, Bytes& rgb) {
    for (std::uint8_t index : indices)
        for (int c = 0; c < 3; ++c) rgb.push_back(WidenDacValue(palette[index * 3u + c]));
}

VideoFormat Format(VideoCodec codec, FrameForm form) {
    VideoFormat format;
    format.codec = codec;
    format.width = kWidth;
    format.height = kHeight;
    format.rate = {25, 1};
    format.form = form;
    format.palette = TestPalette();
    return format;
}

class VideoEncoderTest : public test::ScratchDirectory {
protected:
    // Writes `count` frames; the frames given, as ffmpeg should decode them.
    Bytes Write(const std::string& name, const VideoFormat& format, int count) {
        VideoEncoder encoder;
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns bytes.
        EXPECT_TRUE(encoder.Open(PathOf(name), format, error)) << error;
        Bytes expected;
        for (int f = 0; f < count; ++f) {
            const Bytes frame = format.form == FrameForm::Indexed ? IndexedFrame(f) : RgbFrame(f);
            EXPECT_TRUE(encoder.AddFrame(frame.data(), error)) << error;
            if (format.form == FrameForm::Indexed) {
                AppendThroughPalette(frame, format.palette, expected);
            } else {
                expected.insert(expected.end(), frame.begin(), frame.end());
            }
        }
        // The file must be finished before a test probes or decodes it; without this call nothing
        // new appears under the name.
        EXPECT_TRUE(encoder.Finish(error)) << error;
        return expected;
    }
};

struct ContainerCase {
    VideoCodec codec;
    FrameForm form;
    const char* file;
    const char* probedCodec;
    const char* pixelFormat;  // empty: any
};

TEST_F(VideoEncoderTest, FfprobeReadsCodecSizeFrameCountAndRateOfEveryContainer) {
    const ContainerCase cases[] = {
        {VideoCodec::H264, FrameForm::Rgb, "a.mp4", "h264", "yuv420p"},
        {VideoCodec::Vp9, FrameForm::Indexed, "b.webm", "vp9", "yuv420p"},
        {VideoCodec::Ffv1, FrameForm::Rgb, "c.mkv", "ffv1", ""},
        {VideoCodec::Gif, FrameForm::Indexed, "d.gif", "gif", "bgra"},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The expected bytes are ignored here, since H.264 and VP9 output is not compared pixel by
        // pixel.
        Write(c.file, Format(c.codec, c.form), 7);
        const test::Probe probe = test::ProbeVideo(directory / c.file);
        EXPECT_EQ(probe.codec, c.probedCodec);
        EXPECT_EQ(probe.width, static_cast<int>(kWidth));
        EXPECT_EQ(probe.height, static_cast<int>(kHeight));
        EXPECT_EQ(probe.frames, 7);
        EXPECT_EQ(probe.rate, "25/1");
        // An empty string skips the check, as in the FFV1 case.
        if (*c.pixelFormat != 0) {
            EXPECT_EQ(probe.pixelFormat, c.pixelFormat);
        }
    }
}

TEST_F(VideoEncoderTest, LosslessCodecsDecodeToTheFramesGiven) {
    const ContainerCase cases[] = {
        {VideoCodec::Ffv1, FrameForm::Rgb, "rgb.mkv", "", ""},
        {VideoCodec::Ffv1, FrameForm::Indexed, "indexed.mkv", "", ""},
        {VideoCodec::Gif, FrameForm::Indexed, "indexed.gif", "", ""},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes expected = Write(c.file, Format(c.codec, c.form), 5);
        bool ok = false;
        const Bytes decoded = test::DecodeRgb(directory / c.file, ok);
        ASSERT_TRUE(ok);
        // Comparing inside EXPECT_TRUE keeps a failure message to the two sizes. Five frames
        // should give 5 * 9216 = 46080 bytes in every case.
        EXPECT_TRUE(decoded == expected) << decoded.size() << " bytes decoded, " << expected.size() << " given";
    }
}

TEST_F(VideoEncoderTest, SegmentFormKeepsIndicesAndTagsForTheReader) {
    VideoFormat format = Format(VideoCodec::Ffv1, FrameForm::Indexed);
    // The reader must hand back the raw indices, which an RGB comparison could not prove, since
    // four palette entries share each colour.
    format.indicesAsGrey = true;
    format.tags = {{"VESSANTOR_FRAMES", "3:4"}};
    Write("segment.mkv", format, 2);
    VideoReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(PathOf("segment.mkv"), error)) << error;
    EXPECT_EQ(reader.Form(), FrameForm::Indexed);
    EXPECT_EQ(reader.Width(), kWidth);
    EXPECT_EQ(reader.Tags().at("VESSANTOR_FRAMES"), "3:4");
    Bytes frame(kWidth * kHeight);
    for (int f = 0; f < 2; ++f) {
        ASSERT_TRUE(reader.NextFrame(frame.data(), error)) << error;
        EXPECT_TRUE(frame == IndexedFrame(f));
    }
    // False with an empty error means the end of the video; a real failure would carry a text.
    EXPECT_FALSE(reader.NextFrame(frame.data(), error));
    EXPECT_EQ(error, "");
}

TEST_F(VideoEncoderTest, AnUnfinishedVideoLeavesTheOldFileAndNothingElse) {
    const Bytes old{'o', 'l', 'd'};
    {
        // The inner block closes the stream, so the old bytes are on disk before the encoder opens
        // the same path.
        std::ofstream out(PathOf("v.mkv"), std::ios::binary);
        out.write("old", 3);
    }
    {
        VideoEncoder encoder;
        std::string error;
        ASSERT_TRUE(encoder.Open(PathOf("v.mkv"), Format(VideoCodec::Ffv1, FrameForm::Rgb), error));
        const Bytes frame = RgbFrame(0);
        ASSERT_TRUE(encoder.AddFrame(frame.data(), error));
    }  // dropped unfinished
    EXPECT_EQ(test::ReadFileBytes(directory / "v.mkv"), old);
    // The exact list also proves that no temporary file stays behind.
    EXPECT_EQ(Names(), std::vector<std::string>{"v.mkv"});
}

TEST_F(VideoEncoderTest, FormatsACodecCannotTakeAreRefusedBeforeAnythingIsWritten) {
    VideoFormat odd = Format(VideoCodec::H264, FrameForm::Rgb);
    // An odd width is the only change from a format that the H.264 test above writes successfully.
    odd.width = 63;
    const VideoFormat rgbGif = Format(VideoCodec::Gif, FrameForm::Rgb);
    for (const VideoFormat& format : {odd, rgbGif}) {
        VideoEncoder encoder;
        std::string error;
        EXPECT_FALSE(encoder.Open(PathOf("x.mp4"), format, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(Names().empty());
}

TEST(FrameRate, WholeDecimalAndFractionalTexts) {
    // Decimals become reduced fractions: 12.50 is 1250/100, so 25/2. 29.97 stays 2997/100 and is
    // not turned into 30000/1001.
    const struct {
        const char* text;
        std::int32_t num, den;  // 0, 0: refused
    } cases[] = {{"25", 25, 1},        {"29.97", 2997, 100}, {"30000/1001", 30000, 1001}, {"12.50", 25, 2},
                 {"0", 0, 0},          {"-5", 0, 0},         {"1001", 0, 0},              {"2/0", 0, 0},
                 {"abc", 0, 0},        {"", 0, 0},           {"1.", 0, 0},                {"1e3", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FrameRate> rate = ParseFrameRate(c.text);
        // Zero can mark a refused text because a rate of 0 is itself refused.
        if (c.num == 0) {
            EXPECT_FALSE(rate.has_value());
        } else {
            ASSERT_TRUE(rate.has_value());
            EXPECT_EQ(rate->num, c.num);
            EXPECT_EQ(rate->den, c.den);
        }
    }
}

}  // namespace
}  // namespace vessantor
