/*
 * Encodes frames into a video file with FFmpeg's libraries and decodes such a file again.
 * VideoEncoder::Open builds a State step by step (container, codec, frame, stream). AddFrame then
 * sends each picture through Fill, which converts it to the encoder's pixel format, and Send,
 * which passes finished packets to the muxer; the muxer's bytes reach the file through Output.
 * Finish drains the encoder, writes the trailer and commits the file. VideoReader goes the other
 * way, from packets through the decoder to Copy. Each State owns its FFmpeg objects and frees them
 * in its destructor, so a failed step can simply return.
 */
#include "export/video_encoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "files/png_writer.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

// The views point at string literals, so a row stays valid for the whole run. A new codec needs a
// row here and a look at the switches in PixelFormat and SetCodecOptions.
struct CodecRow {
    VideoCodec codec;
    std::string_view name;     // as --codec takes it
    std::string_view encoder;  // FFmpeg's encoder
    std::string_view muxer;    // FFmpeg's container
    std::string_view ending;
    bool lossless;
};

constexpr CodecRow kCodecs[] = {
    {VideoCodec::H264, "h264", "libx264", "mp4", ".mp4", false},
    {VideoCodec::Vp9, "vp9", "libvpx-vp9", "webm", ".webm", false},
    {VideoCodec::Ffv1, "ffv1", "ffv1", "matroska", ".mkv", true},
    {VideoCodec::Gif, "gif", "gif", "gif", ".gif", true},
};

// Every enumerator has a row, so the last return serves only a value outside the enum; it keeps
// the reference valid.
const CodecRow& RowOf(VideoCodec codec) {
    for (const CodecRow& row : kCodecs)
        if (row.codec == codec) return row;
    return kCodecs[0];
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // For a code it does not know, av_strerror still writes a generic text with the number, so its
    // result needs no check.
    av_strerror(code, text, sizeof text);
    return text;
}

// The DAC's palette widened as the screen shows it, red, green, blue.
std::vector<std::uint8_t> WidenedPalette(const Palette& palette) {
    std::vector<std::uint8_t> rgb(palette.size());
    std::transform(palette.begin(), palette.end(), rgb.begin(), WidenDacValue);
    return rgb;
}

// FFmpeg's output goes through the replacing file, so that the name gets
// the video only once the trailer is written.
struct Output {
    ReplacingFile file;
    // Where the next write goes and how far the file reaches. Write and Seek together keep
    // position at or below size.
    std::uint64_t position = 0;
    std::uint64_t size = 0;

    explicit Output(const std::string& path) : file(path) {}

    // FFmpeg's write callback; opaque is the Output given to avio_alloc_context. At the end of the
    // file it appends, elsewhere it patches: with size 1000 and position 40, four bytes go through
    // WriteAt, position becomes 44 and size stays 1000.
    static int Write(void* opaque, std::uint8_t* buffer, int count) {
        auto& out = *static_cast<Output*>(opaque);
        const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(count));
        const bool written =
            out.position == out.size ? out.file.Write(bytes) : out.file.WriteAt(out.position, bytes);
        if (!written) return AVERROR(EIO);
        out.position += static_cast<std::uint64_t>(count);
        out.size = std::max(out.size, out.position);
        return count;
    }

    // FFmpeg's seek callback. It moves only position; the next Write acts on it. AVSEEK_SIZE asks
    // for the size and must leave the position alone, and AVSEEK_FORCE is a mere hint, masked off
    // so that the switch sees the plain request.
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto& out = *static_cast<Output*>(opaque);
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return static_cast<std::int64_t>(out.size);
            case SEEK_SET: target = offset; break;
            case SEEK_CUR: target = static_cast<std::int64_t>(out.position) + offset; break;
            case SEEK_END: target = static_cast<std::int64_t>(out.size) + offset; break;
            default: return AVERROR(EINVAL);
        }
        // The file cannot have holes: a muxer only seeks back to patch a size.
        if (target < 0 || static_cast<std::uint64_t>(target) > out.size) return AVERROR(EINVAL);
        out.position = static_cast<std::uint64_t>(target);
        return target;
    }
};

// The muxer's small writes gather in this buffer before Output::Write is called.
constexpr int kIoBufferSize = 1 << 16;

// FFmpeg's GIF encoder shrinks a colour table with repeated colours and then
// misreads the indices beyond the shrunk table. The indices are therefore
// renumbered to the first entry of each colour, those entries packed to the
// front and the rest filled with colours no DAC value widens to (red 1), so
// that the table it gets has 256 distinct colours; every pixel keeps its
// colour.
struct GifTable {
    // renumber maps an incoming index to its packed index; colours holds 32-bit entries with alpha
    // in the top byte, then red, green, blue, as PAL8 wants them.
    std::array<std::uint8_t, 256> renumber{};
    std::array<std::uint32_t, 256> colours{};
};

// If entries 0 and 1 are both black and entry 2 is white, renumber starts 0, 0, 1 and colours
// starts black, white. emplace leaves a colour already seen untouched and returns its first
// number, so duplicates share it. used is at most i when it is cast, so it fits a byte.
GifTable DistinctGifTable(const std::vector<std::uint8_t>& widened) {
    GifTable table;
    std::map<std::uint32_t, std::uint8_t> seen;
    std::size_t used = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* c = widened.data() + 3 * i;
        const std::uint32_t colour = 0xFF000000u | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
        const auto [entry, fresh] = seen.emplace(colour, static_cast<std::uint8_t>(used));
        if (fresh) table.colours[used++] = colour;
        table.renumber[i] = entry->second;
    }
    // At least one real colour exists, so filler stays at or below 254 and changes only the blue
    // byte: the fillers differ from one another too.
    for (std::uint32_t filler = 0; used < 256; ++filler) table.colours[used++] = 0xFF010000u | filler;
    return table;
}

}  // namespace

std::optional<VideoCodec> VideoCodecNamed(std::string_view name) {
    for (const CodecRow& row : kCodecs)
        if (row.name == name) return row.codec;
    return std::nullopt;
}

std::string_view VideoCodecName(VideoCodec codec) { return RowOf(codec).name; }
std::string_view VideoFileEnding(VideoCodec codec) { return RowOf(codec).ending; }
bool LosslessCodec(VideoCodec codec) { return RowOf(codec).lossless; }

// Reads a fraction, a decimal or a whole number and reduces it, without floating point: "29.97"
// becomes 2997/100 and "1193182/65536" becomes 596591/32768. A slash is looked for first, so a
// point within a fraction makes it fail.
std::optional<FrameRate> ParseFrameRate(std::string_view text) {
    const auto whole = [](std::string_view digits, std::int64_t& value) {
        // Nine digits at most keep each part below 10^9, so the 64-bit products further down
        // cannot overflow. An empty part, as in "25." or ".5", is refused, and so is text left
        // after the number.
        if (digits.empty() || digits.size() > 9) return false;
        const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return problem == std::errc() && end == digits.data() + digits.size();
    };
    std::int64_t num = 0, den = 1;
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        if (!whole(text.substr(0, slash), num) || !whole(text.substr(slash + 1), den)) return std::nullopt;
    } else if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        std::int64_t units = 0, part = 0;
        if (!whole(text.substr(0, point), units) || !whole(fraction, part) || fraction.size() > 6) return std::nullopt;
        // The denominator comes from the count of digits, so leading zeros in the fraction count:
        // "23.05" gives units 23, part 5 and den 100, hence 2305/100, reduced below to 461/20.
        for (std::size_t i = 0; i < fraction.size(); ++i) den *= 10;
        num = units * den + part;
    } else if (!whole(text, num)) {
        return std::nullopt;
    }
    // Comparing with 1000 * den checks the upper limit without dividing; den must be known to be
    // positive first.
    if (num <= 0 || den <= 0 || num > 1000 * den) return std::nullopt;
    const std::int64_t common = std::gcd(num, den);
    num /= common;
    den /= common;
    if (num > INT32_MAX || den > INT32_MAX) return std::nullopt;
    return FrameRate{static_cast<std::int32_t>(num), static_cast<std::int32_t>(den)};
}

// A whole rate drops its denominator; 2997/100 is written as a fraction, which ParseFrameRate
// reads back to the same rate.
std::string FrameRateText(FrameRate rate) {
    return rate.den == 1 ? std::to_string(rate.num) : std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

// The text returned is either what the format would have to be or what the codec wants; Open hands
// it on as its error. The first problem found wins.
std::string VideoFormatProblem(const VideoFormat& format) {
    if (format.width == 0 || format.height == 0 || format.width > 16384 || format.height > 16384)
        return "a frame size from 1x1 to 16384x16384";
    // yuv420p stores one chroma sample for each 2 x 2 block of pixels, so an odd side would leave
    // half a block.
    const bool subsampled = format.codec == VideoCodec::H264 || format.codec == VideoCodec::Vp9;
    if (subsampled && (format.width % 2 != 0 || format.height % 2 != 0))
        return std::string(VideoCodecName(format.codec)) + " wants an even width and height (yuv420p)";
    if (format.codec == VideoCodec::Gif && format.form != FrameForm::Indexed)
        return "gif takes only movies of 256 colours";
    if (format.codec == VideoCodec::Gif && (format.width > 65535 || format.height > 65535))
        return "gif takes sides up to 65535";
    if (format.rate.num <= 0 || format.rate.den <= 0) return "a frame rate above 0";
    return {};
}

// Everything one video needs while it is open. The raw pointers start as null and are filled by
// the Open steps, so the destructor can clean up after any of them failed.
struct VideoEncoder::State {
    VideoFormat format;
    std::unique_ptr<Output> output;
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<std::uint8_t> widened;  // indexed frames' colours
    // Sized once in Open for a whole frame, so that Fill does not allocate for each one.
    std::vector<std::uint8_t> rgb;      // an indexed frame through them
    GifTable gifTable;
    bool keepIndices = false;           // GIF, and FFV1 grey for indexed frames
    bool headerWritten = false;
    bool trailerWritten = false;
    std::uint32_t frames = 0;

    // The body runs before the members are destroyed, so output is still alive when the trailer is
    // written through container->pb. The container has to outlive that call as well.
    ~State() {
        // Some muxers (GIF's) free the packet they hold back only in their
        // trailer: an abandoned video gets one too, into the temporary file
        // that goes with it.
        if (headerWritten && !trailerWritten) av_write_trailer(container);
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // avformat_free_context does not free an I/O context supplied by the caller, so pb goes
        // first. Its buffer is taken from pb because FFmpeg may have replaced the one allocated in
        // OpenContainer.
        if (container != nullptr) {
            if (container->pb != nullptr) {
                av_freep(&container->pb->buffer);
                avio_context_free(&container->pb);
            }
            avformat_free_context(container);
        }
    }

    // Returns false so that a failing step can set the message and leave in one statement. With
    // code 0 no FFmpeg text is appended.
    bool Fail(std::string& error, const std::string& what, int code = 0) {
        error = code == 0 ? what : what + ": " + AvError(code);
        return false;
    }

    // The choice made here steers Fill and OpenFrame, which look at codec->pix_fmt. Both FFV1
    // forms keep the pixels exactly: one grey byte per index, or 32 bits per colour.
    AVPixelFormat PixelFormat() const {
        switch (format.codec) {
            case VideoCodec::Gif: return AV_PIX_FMT_PAL8;
            case VideoCodec::Ffv1: return keepIndices ? AV_PIX_FMT_GRAY8 : AV_PIX_FMT_0RGB32;
            default: return AV_PIX_FMT_YUV420P;
        }
    }

    void SetCodecOptions(AVDictionary*& options) const {
        switch (format.codec) {
            case VideoCodec::H264: av_dict_set(&options, "preset", "medium", 0); break;
            case VideoCodec::Vp9:
                av_dict_set(&options, "deadline", "good", 0);
                av_dict_set(&options, "cpu-used", "4", 0);
                av_dict_set(&options, "row-mt", "1", 0);
                // For libvpx-vp9 a crf together with a bit rate of 0 means constant quality;
                // without the 0 the rate would cap it.
                av_dict_set(&options, "crf", "32", 0);
                av_dict_set(&options, "b", "0", 0);
                break;
            case VideoCodec::Gif:
                // Clears the encoder's default flags, which crop frames to the changed area and
                // make unchanged pixels transparent.
                av_dict_set(&options, "gifflags", "0", 0);
                break;
            case VideoCodec::Ffv1: break;
        }
    }

    // Needs the container already made, because its format flags decide about the global header.
    bool OpenCodec(std::string& error) {
        const CodecRow& row = RowOf(format.codec);
        const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(row.encoder).c_str());
        if (encoder == nullptr) return Fail(error, "FFmpeg has no " + std::string(row.encoder) + " encoder");
        codec = avcodec_alloc_context3(encoder);
        if (codec == nullptr) return Fail(error, "out of memory");
        codec->width = static_cast<int>(format.width);
        codec->height = static_cast<int>(format.height);
        codec->pix_fmt = PixelFormat();
        // One tick of the time base is one frame, the inverse of the rate. AddFrame relies on this
        // when it uses the frame number as the timestamp.
        codec->time_base = AVRational{format.rate.den, format.rate.num};
        codec->framerate = AVRational{format.rate.num, format.rate.den};
        codec->sample_aspect_ratio = AVRational{1, 1};
        codec->thread_count = static_cast<int>(format.threads);
        codec->flags |= AV_CODEC_FLAG_BITEXACT;
        if (format.codec == VideoCodec::Ffv1) {
            // Every frame stands alone, in one slice: the bytes depend neither
            // on the threads nor on where a segment starts.
            codec->thread_count = 1;
            codec->gop_size = 1;
        }
        if (format.codec == VideoCodec::H264 || format.codec == VideoCodec::Vp9) {
            // Describes what swscale produces by default, limited range with the BT.601 matrix, so
            // that players turn it back into the same colours.
            codec->color_range = AVCOL_RANGE_MPEG;
            codec->colorspace = AVCOL_SPC_BT470BG;
            codec->color_primaries = AVCOL_PRI_BT470BG;
            codec->color_trc = AVCOL_TRC_GAMMA22;
        }
        // Containers such as MP4 keep the codec's headers once in their own header instead of in
        // the stream; the encoder must know this before it is opened.
        if (container->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        SetCodecOptions(options);
        // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on
        // success and failure alike.
        const int opened = avcodec_open2(codec, encoder, &options);
        av_dict_free(&options);
        if (opened < 0) return Fail(error, "cannot start the " + std::string(row.encoder) + " encoder", opened);
        return true;
    }

    bool OpenFrame(std::string& error) {
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (frame == nullptr || packet == nullptr) return Fail(error, "out of memory");
        // av_frame_get_buffer works out the planes from format, width and height, so these come
        // first. It may pad the rows, which is why the fill loops step by linesize and not by
        // width.
        frame->format = codec->pix_fmt;
        frame->width = codec->width;
        frame->height = codec->height;
        frame->color_range = codec->color_range;
        frame->colorspace = codec->colorspace;
        if (const int got = av_frame_get_buffer(frame, 0); got < 0) return Fail(error, "out of memory", got);
        if (codec->pix_fmt == AV_PIX_FMT_YUV420P) {
            // Source and target have the same size: the scaler only converts colours and reduces
            // the chroma.
            scaler = sws_getContext(codec->width, codec->height, AV_PIX_FMT_RGB24, codec->width, codec->height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                    nullptr, nullptr);
            if (scaler == nullptr) return Fail(error, "FFmpeg cannot convert the frames to yuv420p");
        }
        return true;
    }

    bool OpenContainer(const std::string& path, std::string& error) {
        const CodecRow& row = RowOf(format.codec);
        const int made = avformat_alloc_output_context2(&container, nullptr, std::string(row.muxer).c_str(), nullptr);
        if (made < 0 || container == nullptr) return Fail(error, "FFmpeg has no " + std::string(row.muxer) + " muxer", made);
        container->flags |= AVFMT_FLAG_BITEXACT;
        output = std::make_unique<Output>(path);
        if (!output->file.Ok()) return Fail(error, "cannot write beside " + path);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (buffer == nullptr) return Fail(error, "out of memory");
        // Once this succeeds the buffer belongs to pb and is freed by the destructor; until then
        // it must be freed here. The Output's address is kept by FFmpeg, so output must not be
        // replaced while the container lives.
        container->pb = avio_alloc_context(buffer, kIoBufferSize, 1, output.get(), nullptr, &Output::Write, &Output::Seek);
        if (container->pb == nullptr) {
            av_free(buffer);
            return Fail(error, "out of memory");
        }
        // The tags have to be in place before OpenStream writes the header.
        for (const auto& [key, value] : format.tags) av_dict_set(&container->metadata, key.c_str(), value.c_str(), 0);
        return true;
    }

    // Runs last of the Open steps: the parameters copied here include the headers that the encoder
    // creates only when it is opened.
    bool OpenStream(std::string& error) {
        stream = avformat_new_stream(container, nullptr);
        if (stream == nullptr) return Fail(error, "out of memory");
        // Only a wish: avformat_write_header may choose another time base, so Send converts every
        // packet's times.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        stream->r_frame_rate = codec->framerate;
        if (const int got = avcodec_parameters_from_context(stream->codecpar, codec); got < 0)
            return Fail(error, "FFmpeg", got);
        AVDictionary* options = nullptr;
        // For the GIF muxer 0 means repeat for ever.
        if (format.codec == VideoCodec::Gif) av_dict_set(&options, "loop", "0", 0);
        const int written = avformat_write_header(container, &options);
        av_dict_free(&options);
        if (written < 0) return Fail(error, "cannot write the video's header", written);
        // From here on the destructor owes the container a trailer; before a successful header it
        // must not write one.
        headerWritten = true;
        return true;
    }

    void FillGifFrame(const std::uint8_t* pixels) {
        const std::size_t w = format.width, h = format.height;
        for (std::size_t y = 0; y < h; ++y) {
            std::uint8_t* to = frame->data[0] + y * frame->linesize[0];
            for (std::size_t x = 0; x < w; ++x) to[x] = gifTable.renumber[pixels[y * w + x]];
        }
        // In PAL8 the second plane is the colour table, 256 entries of 4 bytes. It must be the
        // table that renumber was made with, or the indices would name other colours.
        std::memcpy(frame->data[1], gifTable.colours.data(), sizeof gifTable.colours);
    }

    // The frame's pixels into FFmpeg's frame, in the encoder's form.
    bool Fill(const std::uint8_t* pixels, std::string& error) {
        // The encoder may still hold a reference to the last frame's buffer. This gives the frame
        // a buffer of its own in that case, so that filling it does not change a picture not yet
        // encoded.
        if (const int got = av_frame_make_writable(frame); got < 0) return Fail(error, "out of memory", got);
        const std::size_t w = format.width, h = format.height;
        // Tested before keepIndices, which is also true for GIF: the plain copy would skip the
        // renumbering and the colour table.
        if (codec->pix_fmt == AV_PIX_FMT_PAL8) {
            FillGifFrame(pixels);
            return true;
        }
        if (keepIndices) {
            for (std::size_t y = 0; y < h; ++y) std::memcpy(frame->data[0] + y * frame->linesize[0], pixels + y * w, w);
            return true;
        }
        if (format.form == FrameForm::Indexed) {
            // Index 5 takes bytes 15 to 17 of widened. Afterwards pixels points at plain RGB, so
            // the code below need not know which form came in.
            for (std::size_t i = 0; i < w * h; ++i) std::memcpy(rgb.data() + 3 * i, widened.data() + 3 * pixels[i], 3);
            pixels = rgb.data();
        }
        if (codec->pix_fmt == AV_PIX_FMT_0RGB32) {
            for (std::size_t y = 0; y < h; ++y) {
                std::uint8_t* to = frame->data[0] + y * frame->linesize[0];
                const std::uint8_t* from = pixels + y * w * 3;
                for (std::size_t x = 0; x < w; ++x, to += 4, from += 3) {
                    // Blue, green, red, unused is the order 0RGB32 has in memory on a
                    // little-endian machine.
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                    to[3] = 0;
                }
            }
            return true;
        }
        const std::uint8_t* planes[1] = {pixels};
        const int strides[1] = {static_cast<int>(w * 3)};
        sws_scale(scaler, planes, strides, 0, static_cast<int>(h), frame->data, frame->linesize);
        return true;
    }

    // Sends a frame (or the end, for nullptr) and writes what comes out.
    bool Send(AVFrame* input, std::string& error) {
        // An encoder may hold frames back, so one frame can yield no packet or several. Taking
        // packets until EAGAIN also makes room for the next send; AVERROR_EOF comes only after the
        // nullptr that ends the video.
        if (const int sent = avcodec_send_frame(codec, input); sent < 0) return Fail(error, "the encoder", sent);
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return Fail(error, "the encoder", got);
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's reference and leaves it blank, so the same packet
            // is used again without an unref.
            const int written = av_interleaved_write_frame(container, packet);
            if (written < 0) return Fail(error, "cannot write the video", written);
        }
    }
};

// Defined here because the unique_ptr can destroy a State only where the type is complete.
VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, const VideoFormat& format, std::string& error) {
    // Any video still open is abandoned, even if the new format is then refused.
    state_.reset();
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not for our users
    if (std::string problem = VideoFormatProblem(format); !problem.empty()) {
        error = problem;
        return false;
    }
    auto state = std::make_unique<State>();
    state->format = format;
    state->keepIndices = format.form == FrameForm::Indexed &&
                         (format.codec == VideoCodec::Gif || format.indicesAsGrey);
    if (format.form == FrameForm::Indexed) {
        state->widened = WidenedPalette(format.palette);
        state->gifTable = DistinctGifTable(state->widened);
        state->rgb.resize(std::size_t{format.width} * format.height * 3);
    }
    // The order matters: the codec reads the container's flags, the frame the codec's pixel
    // format, and the stream the opened codec's parameters. On failure the local state cleans up
    // and state_ stays empty.
    if (!state->OpenContainer(path, error) || !state->OpenCodec(error) || !state->OpenFrame(error) ||
        !state->OpenStream(error))
        return false;
    state_ = std::move(state);
    return true;
}

bool VideoEncoder::AddFrame(const std::uint8_t* pixels, std::string& error) {
    if (!state_) {
        error = "no video is open";
        return false;
    }
    State& s = *state_;
    if (!s.Fill(pixels, error)) return false;
    // Frame 0 starts at 0 and each frame lasts one tick of the codec's time base. The count rises
    // only after a successful Send.
    s.frame->pts = s.frames;
    if (!s.Send(s.frame, error)) return false;
    ++s.frames;
    return true;
}

// The video is closed afterwards whether this succeeds or not, and FramesWritten then returns 0.
// Each step runs only if those before it worked, so the commit comes last and only for a complete
// file.
bool VideoEncoder::Finish(std::string& error) {
    if (!state_) {
        error = "no video is open";
        return false;
    }
    State& s = *state_;
    bool done = s.Send(nullptr, error);
    if (done) {
        const int ended = av_write_trailer(s.container);
        // Set even when the trailer failed, so that the destructor does not write a second one.
        s.trailerWritten = true;
        if (ended < 0) done = s.Fail(error, "cannot end the video", ended);
    }
    if (done) {
        // Bytes still in the I/O buffer must reach Output::Write before the error is read, or a
        // failed last write would go unnoticed.
        avio_flush(s.container->pb);
        if (s.container->pb->error < 0) done = s.Fail(error, "cannot write the video", s.container->pb->error);
    }
    if (done && !s.output->file.Commit()) done = s.Fail(error, "cannot put the video in place");
    state_.reset();
    return done;
}

void VideoEncoder::Abandon() { state_.reset(); }

std::uint32_t VideoEncoder::FramesWritten() const { return state_ ? state_->frames : 0; }

// The reader's counterpart: filled by Open, freed as a whole. draining is set once no more packets
// can be read.
struct VideoReader::State {
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    std::map<std::string, std::string> tags;
    bool draining = false;

    ~State() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&container);
    }

    void Copy(std::uint8_t* pixels) {
        const std::size_t w = static_cast<std::size_t>(frame->width), h = static_cast<std::size_t>(frame->height);
        if (frame->format == AV_PIX_FMT_GRAY8) {
            // Row by row, since the decoder's rows may be padded while those in pixels are packed.
            for (std::size_t y = 0; y < h; ++y) std::memcpy(pixels + y * w, frame->data[0] + y * frame->linesize[0], w);
            return;
        }
        std::uint8_t* planes[1] = {pixels};
        const int strides[1] = {static_cast<int>(w * 3)};
        // The context is reused as long as size and format stay the same, so in the usual case
        // only the first frame builds one.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT | SWS_BITEXACT,
                                      nullptr, nullptr, nullptr);
        if (scaler != nullptr) sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    }
};

VideoReader::VideoReader() = default;
VideoReader::~VideoReader() = default;

// Works on a local State and hands it over at the end, so a failed Open leaves what was open
// before.
bool VideoReader::Open(const std::string& path, std::string& error) {
    auto s = std::make_unique<State>();
    if (const int opened = avformat_open_input(&s->container, path.c_str(), nullptr, nullptr); opened < 0) {
        error = "cannot read " + path + ": " + AvError(opened);
        return false;
    }
    if (avformat_find_stream_info(s->container, nullptr) < 0 ||
        (s->stream = av_find_best_stream(s->container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) < 0) {
        error = path + " holds no video";
        return false;
    }
    const AVCodecParameters* parameters = s->container->streams[s->stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    s->codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
    s->frame = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (s->codec == nullptr || s->frame == nullptr || s->packet == nullptr ||
        avcodec_parameters_to_context(s->codec, parameters) < 0) {
        error = "cannot decode " + path;
        return false;
    }
    // Keeps the decoding on the calling thread.
    s->codec->thread_count = 1;
    if (avcodec_open2(s->codec, decoder, nullptr) < 0) {
        error = "cannot decode " + path;
        return false;
    }
    const AVDictionaryEntry* tag = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry; passing the last one back moves
    // to the next.
    while ((tag = av_dict_get(s->container->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)) != nullptr)
        s->tags[tag->key] = tag->value;
    state_ = std::move(s);
    return true;
}

// These getters, like Form and NextFrame, need a successful Open first: they use state_ directly.
const std::map<std::string, std::string>& VideoReader::Tags() const { return state_->tags; }
std::uint32_t VideoReader::Width() const { return static_cast<std::uint32_t>(state_->codec->width); }
std::uint32_t VideoReader::Height() const { return static_cast<std::uint32_t>(state_->codec->height); }
FrameForm VideoReader::Form() const {
    // Mirrors PixelFormat, which picks GRAY8 for FFV1 frames kept as indices.
    return state_->codec->pix_fmt == AV_PIX_FMT_GRAY8 ? FrameForm::Indexed : FrameForm::Rgb;
}

bool VideoReader::NextFrame(std::uint8_t* pixels, std::string& error) {
    // The caller tells the end from a failure by this text, so one left from an earlier call must
    // go.
    error.clear();
    State& s = *state_;
    for (;;) {
        // Asks for a frame first and feeds a packet only on EAGAIN, so the decoder has room for
        // whatever is sent below.
        const int got = avcodec_receive_frame(s.codec, s.frame);
        if (got == 0) {
            if (static_cast<std::uint32_t>(s.frame->width) != Width() ||
                static_cast<std::uint32_t>(s.frame->height) != Height()) {
                error = "a frame of another size";
                return false;
            }
            s.Copy(pixels);
            return true;
        }
        if (got == AVERROR_EOF) return false;
        if (got != AVERROR(EAGAIN)) {
            error = "a damaged frame: " + AvError(got);
            return false;
        }
        if (s.draining) return false;
        const int read = av_read_frame(s.container, s.packet);
        if (read < 0) {
            s.draining = true;
            // The null packet makes the decoder give out the frames it still holds, then
            // AVERROR_EOF. draining keeps the loop from reading on after that.
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are dropped. The unref is needed in both cases;
        // the decoder keeps its own reference to what it was sent.
        const bool ours = s.packet->stream_index == s.stream;
        const int sent = ours ? avcodec_send_packet(s.codec, s.packet) : 0;
        av_packet_unref(s.packet);
        if (sent < 0) {
            error = "a damaged frame: " + AvError(sent);
            return false;
        }
    }
}

}  // namespace vessantor
