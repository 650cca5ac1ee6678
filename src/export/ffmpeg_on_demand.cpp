// FFmpeg's libraries are loaded when the first video call is made, not when
// the program starts. Linked the usual way they pull in some 150 shared
// objects (every codec's own library, TLS, Kerberos, ...), whose loading and
// symbol binding took about half of a bare start: time every run of the
// program paid, although only the video command uses them.
//
// The program calls the FFmpeg functions by their own names, as declared in
// FFmpeg's headers; each is defined here once, and on its first call looks up
// the function of the loaded library. The headers' declarations make the
// compiler check every signature. The executable does not export these
// names (nothing it links asks for them), so the libraries' calls among
// themselves still go to their own functions.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {

// The sonames of the libraries the headers belong to.
constexpr std::array<const char*, 4> kLibraries = {
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
};

using Handles = std::array<void*, kLibraries.size()>;

// The libraries are a dependency of the package, so a missing one is a
// broken installation: said once, naming it, and the program ends before
// any file of the video is made under its final name.
[[noreturn]] void CannotLoad(const char* what) {
    std::fprintf(stderr, "vessantor: cannot load FFmpeg's libraries: %s\n", what);
    std::exit(2);
}

const Handles& Loaded() {
    static const Handles handles = [] {
        Handles loaded{};
        for (std::size_t i = 0; i < kLibraries.size(); ++i) {
            loaded[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (loaded[i] == nullptr) CannotLoad(dlerror());
        }
        return loaded;
    }();
    return handles;
}

template <typename Function>
Function Find(const char* name) {
    for (void* library : Loaded()) {
        if (void* found = dlsym(library, name)) return reinterpret_cast<Function>(found);
    }
    CannotLoad(name);
}

}  // namespace

// The library's function of the same name as the one being defined, looked up
// once.
#define VS_FFMPEG(name) static const auto real = Find<decltype(&::name)>(#name)

extern "C" {

// libavutil
void* av_malloc(size_t size) {
    VS_FFMPEG(av_malloc);
    return real(size);
}
void av_free(void* ptr) {
    VS_FFMPEG(av_free);
    real(ptr);
}
void av_freep(void* ptr) {
    VS_FFMPEG(av_freep);
    real(ptr);
}
int av_strerror(int errnum, char* errbuf, size_t errbuf_size) {
    VS_FFMPEG(av_strerror);
    return real(errnum, errbuf, errbuf_size);
}
void av_log_set_level(int level) {
    VS_FFMPEG(av_log_set_level);
    real(level);
}
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags) {
    VS_FFMPEG(av_dict_set);
    return real(pm, key, value, flags);
}
AVDictionaryEntry* av_dict_get(const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags) {
    VS_FFMPEG(av_dict_get);
    return real(m, key, prev, flags);
}
void av_dict_free(AVDictionary** m) {
    VS_FFMPEG(av_dict_free);
    real(m);
}
AVFrame* av_frame_alloc(void) {
    VS_FFMPEG(av_frame_alloc);
    return real();
}
void av_frame_free(AVFrame** frame) {
    VS_FFMPEG(av_frame_free);
    real(frame);
}
int av_frame_get_buffer(AVFrame* frame, int align) {
    VS_FFMPEG(av_frame_get_buffer);
    return real(frame, align);
}
int av_frame_make_writable(AVFrame* frame) {
    VS_FFMPEG(av_frame_make_writable);
    return real(frame);
}

// libavcodec
AVPacket* av_packet_alloc(void) {
    VS_FFMPEG(av_packet_alloc);
    return real();
}
void av_packet_free(AVPacket** pkt) {
    VS_FFMPEG(av_packet_free);
    real(pkt);
}
void av_packet_unref(AVPacket* pkt) {
    VS_FFMPEG(av_packet_unref);
    real(pkt);
}
void av_packet_rescale_ts(AVPacket* pkt, AVRational tb_src, AVRational tb_dst) {
    VS_FFMPEG(av_packet_rescale_ts);
    real(pkt, tb_src, tb_dst);
}
const AVCodec* avcodec_find_encoder_by_name(const char* name) {
    VS_FFMPEG(avcodec_find_encoder_by_name);
    return real(name);
}
const AVCodec* avcodec_find_decoder(enum AVCodecID id) {
    VS_FFMPEG(avcodec_find_decoder);
    return real(id);
}
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) {
    VS_FFMPEG(avcodec_alloc_context3);
    return real(codec);
}
void avcodec_free_context(AVCodecContext** avctx) {
    VS_FFMPEG(avcodec_free_context);
    real(avctx);
}
int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options) {
    VS_FFMPEG(avcodec_open2);
    return real(avctx, codec, options);
}
int avcodec_parameters_from_context(AVCodecParameters* par, const AVCodecContext* codec) {
    VS_FFMPEG(avcodec_parameters_from_context);
    return real(par, codec);
}
int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par) {
    VS_FFMPEG(avcodec_parameters_to_context);
    return real(codec, par);
}
int avcodec_send_frame(AVCodecContext* avctx, const AVFrame* frame) {
    VS_FFMPEG(avcodec_send_frame);
    return real(avctx, frame);
}
int avcodec_receive_packet(AVCodecContext* avctx, AVPacket* avpkt) {
    VS_FFMPEG(avcodec_receive_packet);
    return real(avctx, avpkt);
}
int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt) {
    VS_FFMPEG(avcodec_send_packet);
    return real(avctx, avpkt);
}
int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame) {
    VS_FFMPEG(avcodec_receive_frame);
    return real(avctx, frame);
}

// libavformat
int avformat_alloc_output_context2(AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name,
                                   const char* filename) {
    VS_FFMPEG(avformat_alloc_output_context2);
    return real(ctx, oformat, format_name, filename);
}
void avformat_free_context(AVFormatContext* s) {
    VS_FFMPEG(avformat_free_context);
    real(s);
}
AVStream* avformat_new_stream(AVFormatContext* s, const AVCodec* c) {
    VS_FFMPEG(avformat_new_stream);
    return real(s, c);
}
int avformat_write_header(AVFormatContext* s, AVDictionary** options) {
    VS_FFMPEG(avformat_write_header);
    return real(s, options);
}
int av_interleaved_write_frame(AVFormatContext* s, AVPacket* pkt) {
    VS_FFMPEG(av_interleaved_write_frame);
    return real(s, pkt);
}
int av_write_trailer(AVFormatContext* s) {
    VS_FFMPEG(av_write_trailer);
    return real(s);
}
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options) {
    VS_FFMPEG(avformat_open_input);
    return real(ps, url, fmt, options);
}
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options) {
    VS_FFMPEG(avformat_find_stream_info);
    return real(ic, options);
}
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
                        const AVCodec** decoder_ret, int flags) {
    VS_FFMPEG(av_find_best_stream);
    return real(ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}
int av_read_frame(AVFormatContext* s, AVPacket* pkt) {
    VS_FFMPEG(av_read_frame);
    return real(s, pkt);
}
void avformat_close_input(AVFormatContext** s) {
    VS_FFMPEG(avformat_close_input);
    real(s);
}
AVIOContext* avio_alloc_context(unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                                int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int64_t (*seek)(void* opaque, int64_t offset, int whence)) {
    VS_FFMPEG(avio_alloc_context);
    return real(buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek);
}
void avio_context_free(AVIOContext** s) {
    VS_FFMPEG(avio_context_free);
    real(s);
}
void avio_flush(AVIOContext* s) {
    VS_FFMPEG(avio_flush);
    real(s);
}

// libswscale
SwsContext* sws_getContext(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH,
                           enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
                           const double* param) {
    VS_FFMPEG(sws_getContext);
    return real(srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param);
}
SwsContext* sws_getCachedContext(SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW,
                                 int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter,
                                 SwsFilter* dstFilter, const double* param) {
    VS_FFMPEG(sws_getCachedContext);
    return real(context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param);
}
int sws_scale(SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH,
              uint8_t* const dst[], const int dstStride[]) {
    VS_FFMPEG(sws_scale);
    return real(c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride);
}
void sws_freeContext(SwsContext* swsContext) {
    VS_FFMPEG(sws_freeContext);
    real(swsContext);
}

}  // extern "C"
