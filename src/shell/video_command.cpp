/*
 * Renders a video, or one segment of it, from a start record and a chosen movement, or merges
 * finished segments into the video. Render checks the options, has PlanFrames make one record for
 * each frame and hands those of its range to RunVideoJob. A segment is always FFV1 and carries
 * tags with the whole video's identity, its own frame range and, if indexed, the palette. Merge
 * relies on those tags alone: it compares the identities, checks that the ranges join without
 * gaps, and re-encodes the frames in the format the identity names. RunVideo picks between the
 * two.
 */
#include "shell/video_command.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "engine/param_file.hpp"
#include "engine/type_table.hpp"
#include "engine/worker_pool.hpp"
#include "export/movie_frame.hpp"
#include "export/video_job.hpp"
#include "graphics/mode_palette.hpp"
#include "shell/file_names.hpp"
#include "shell/interruptible_run.hpp"
#include "shell/movie_maker.hpp"
#include "shell/movie_steps.hpp"
#include "shell/progress_line.hpp"
#include "shell/shell_state.hpp"
#include "shell/smooth_zoom.hpp"

namespace vessantor {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitRefused = 2;
constexpr int kExitStopped = 130;

// The tags a segment carries: which video it belongs to, its frames and, for
// 256-colour frames, their palette.
constexpr const char* kVideoTag = "VESSANTOR_VIDEO";
// Holds "first:last", counted from 1 with both ends included. Render writes it and Merge parses it
// with Pair.
constexpr const char* kFramesTag = "VESSANTOR_FRAMES";
constexpr const char* kPaletteTag = "VESSANTOR_PALETTE";

int Refuse(const std::string& message) {
    std::fprintf(stderr, "vessantor: video: %s\n", message.c_str());
    return kExitRefused;
}

// The number must fill the whole text: from_chars takes no leading space or sign here, and a stop
// before the end refuses texts such as "12x". A value too large for 32 bits comes back as a
// problem, not as a wrapped number. Both limits are allowed values.
std::optional<std::uint32_t> WholeNumber(std::string_view text, std::uint32_t low, std::uint32_t high) {
    std::uint32_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "A<sep>B" of two whole numbers.
template <typename Number>
std::optional<std::pair<Number, Number>> Pair(std::string_view text, char separator, Number low, Number high) {
    // The split is at the first separator, so a second one stays in the right half and makes
    // WholeNumber refuse it: "640x480x2" leaves "480x2". Both halves must lie within the same
    // limits.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const auto a = WholeNumber(text.substr(0, at), low, high), b = WholeNumber(text.substr(at + 1), low, high);
    if (!a || !b) return std::nullopt;
    return std::pair<Number, Number>{*a, *b};
}

std::optional<Real80> Degrees(std::string_view text) {
    // strtold needs a terminated string, which a string_view does not promise, hence the copy.
    // Fractions, signs and exponents are accepted. "inf" and "nan" also parse, so isfinite has to
    // turn them away.
    const std::string copy(text);
    char* end = nullptr;
    const Real80 value = std::strtold(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string TypeName(const FractalParams& record) {
    // The table is looked up only for catalogue types; any other number is shown as it is, so that
    // an error message can still name it.
    return IsCatalogueType(record.fractalType) ? std::string(FractalTypeTable(record.fractalType).name)
                                               : "type " + std::to_string(record.fractalType);
}

// Two lowercase hex digits for each byte, high digit first, so 63 becomes "3f". PaletteFrom reads
// the same form back, and the two must change together.
std::string PaletteText(const Palette& palette) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t v : palette) {
        text += kHex[v >> 4];
        text += kHex[v & 15];
    }
    return text;
}

std::optional<Palette> PaletteFrom(const std::string& text) {
    Palette palette{};
    // The exact length is checked first, which keeps every two-character read below inside the
    // text. It also refuses an empty text, as Merge passes when the first segment has no palette
    // tag.
    if (text.size() != palette.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        unsigned value = 0;
        const char* from = text.data() + 2 * i;
        const auto [end, problem] = std::from_chars(from, from + 2, value, 16);
        // Both characters must be hex digits: "3g" stops after one and is refused. "3f" gives 63,
        // the highest value allowed, while "40" gives 64 and is refused.
        if (problem != std::errc() || end != from + 2 || value > 63) return std::nullopt;
        palette[i] = static_cast<std::uint8_t>(value);
    }
    return palette;
}

// FNV-1a of every frame's record: segments of one video have the same.
std::string RecordsDigest(const std::vector<FractalParams>& records) {
    // The hash runs on across the records, so their order counts as well as their bytes. The
    // multiplication is meant to wrap at 64 bits, which unsigned arithmetic defines.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const FractalParams& record : records)
        for (std::uint8_t byte : EncodeParams(record)) hash = (hash ^ byte) * 0x100000001b3ull;
    // Room for 16 hex digits and the terminator. Leading zeros are kept, so the digest has the
    // same length for every hash.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// What a whole video is: the merge makes it from its segments' identity.
struct VideoIdentity {
    VideoFormat format;
    std::uint32_t pictures = 0;
    std::string digest;

    // Merge compares this text as a whole between segments and then parses it with From, so a
    // field added here must be read there too. From splits at white space, so no value may contain
    // any. The palette is left out and travels in a tag of its own.
    std::string Text() const {
        std::ostringstream out;
        out << "codec=" << VideoCodecName(format.codec) << " size=" << format.width << "x" << format.height
            << " fps=" << FrameRateText(format.rate) << " pictures=" << pictures
            << " form=" << (format.form == FrameForm::Indexed ? "indexed" : "rgb") << " records=" << digest;
        return out.str();
    }

    static std::optional<VideoIdentity> From(const std::string& text) {
        std::map<std::string, std::string> fields;
        std::istringstream in(text);
        std::string word;
        // Each word is split at its first "=", words without one are passed over, and a repeated
        // key keeps its last value. The order of the fields does not matter.
        while (in >> word)
            if (const std::size_t eq = word.find('='); eq != std::string::npos)
                fields[word.substr(0, eq)] = word.substr(eq + 1);
        VideoIdentity identity;
        const auto codec = VideoCodecNamed(fields["codec"]);
        const auto size = Pair<std::uint32_t>(fields["size"], 'x', 1, 16384);
        const auto rate = ParseFrameRate(fields["fps"]);
        const auto pictures = WholeNumber(fields["pictures"], 1, 65535);
        const std::string form = fields["form"];
        // A lookup of an absent key gives an empty text, so missing sizes, picture counts and
        // forms fail here just as malformed ones do. The limits are those that Render puts on its
        // own options.
        if (!codec || !size || !rate || !pictures || (form != "indexed" && form != "rgb")) return std::nullopt;
        identity.format.codec = *codec;
        identity.format.width = size->first;
        identity.format.height = size->second;
        identity.format.rate = *rate;
        identity.format.form = form == "indexed" ? FrameForm::Indexed : FrameForm::Rgb;
        identity.pictures = *pictures;
        identity.digest = fields["records"];
        return identity;
    }
};

unsigned Threads(const VideoOptions& options, std::string& error) {
    if (options.threads.empty()) return HardwareThreads();
    const auto threads = WholeNumber(options.threads, 1, 1024);
    if (!threads) {
        error = "--threads wants a whole number from 1 to 1024, not '" + options.threads + "'";
        // 0 can mark the refusal because a number given by the user is at least 1. Render tests
        // for it and prints the error.
        return 0;
    }
    return *threads;
}

// The movement chosen, as the frames' records.
struct Plan {
    std::vector<FractalParams> records;
    // Empty when the records can be used. Render looks at it before it touches them.
    std::string error;
};

bool LoadRecord(const std::string& file, FractalParams& record, std::string& error) {
    // The file is loaded into an engine of its own, so on failure the caller's record stays as it
    // was and only the message is set.
    FractalEngine loader;
    const ErrorCode loaded = LoadParams(loader, file);
    if (loaded != ErrorCode::NoError) {
        error = "cannot load " + file + ": " + std::string(ErrorMessage(loaded));
        return false;
    }
    record = loader.params;
    return true;
}

Plan PlanFrames(const VideoOptions& options, const FractalParams& start, std::uint16_t pictures) {
    Plan plan;
    // Each given option counts as 1, so the test below refuses none at all as well as two or more
    // together.
    const int chosen = !options.zoomTo.empty() + !options.morphTo.empty() + !options.turn.empty() +
                       !options.smoothZoomTo.empty();
    if (chosen != 1) {
        plan.error = "wants one of --zoom-to, --morph-to, --turn and --smooth-zoom-to";
        return plan;
    }
    // The movie maker's own frame window: the whole 320 x 200 screen.
    const FrameWindow window = MovieFrameWindow(10);
    // This engine's record is the start with the movie's window and position. The movements build
    // on it, while the checks and step sizes below still read the start as it was loaded.
    FractalEngine first;
    first.params = start;
    first.SetWindow(window.left, window.top, window.right, window.bottom);
    first.SetPosition(0, 0);

    if (!options.turn.empty()) {
        const std::size_t comma = options.turn.find(',');
        // Without a comma the first part is the whole text and y stays empty, so "30" is refused.
        // "30,-45" gives x = 30 and y = -45.
        const auto x = Degrees(std::string_view(options.turn).substr(0, comma));
        const auto y = comma == std::string::npos ? std::nullopt : Degrees(std::string_view(options.turn).substr(comma + 1));
        if (!x || !y) {
            plan.error = "--turn wants X,Y in degrees, not '" + options.turn + "'";
        } else if (start.renderStyle != kRenderSphere) {
            plan.error = "--turn needs a record drawn in the Sphere style";
        } else {
            plan.records = MovieRecords(first.params, SphereSteps(*x, *y, pictures), pictures);
        }
        return plan;
    }
    // The count above and the return for --turn leave exactly one of these three names filled in.
    const std::string& endFile = !options.zoomTo.empty()    ? options.zoomTo
                                 : !options.morphTo.empty() ? options.morphTo
                                                            : options.smoothZoomTo;
    FractalParams end;
    if (!LoadRecord(endFile, end, plan.error)) return plan;
    // Checked before any movement is worked out, since all three only step values of one and the
    // same type.
    if (end.fractalType != start.fractalType) {
        plan.error = "the two files are of different types (" + TypeName(start) + ", " + TypeName(end) + ")";
        return plan;
    }
    if (!options.zoomTo.empty()) {
        const MovieSteps steps = ZoomSteps({start.xmin, start.ymin, start.xmax, start.ymax},
                                           {end.xmin, end.ymin, end.xmax, end.ymax}, pictures);
        plan.records = MovieRecords(first.params, steps, pictures);
    } else if (!options.morphTo.empty()) {
        // Only the step limit, the bailout and the special values are taken from the end file. Its
        // corners and other settings play no part in a morph.
        const MovieSteps steps = MorphSteps(start, end.maxIteration, end.bailout, end.specialValues, pictures);
        plan.records = MovieRecords(first.params, steps, pictures);
    } else {
        if (end.renderStyle != start.renderStyle) {
            plan.error = "a smooth zoom wants two files of the same render style";
            return plan;
        }
        // A single frame cannot have both the start's corners and the end's, and SmoothZoomRecords
        // asks for two or more.
        if (pictures < 2) {
            plan.error = "a smooth zoom wants at least 2 pictures";
            return plan;
        }
        plan.records = SmoothZoomRecords(first.params, end, pictures);
        // These records are copies of the end record and so still hold the end file's window and
        // position. They get the movie's here, which the other movements start from through the
        // first record.
        for (FractalParams& record : plan.records) {
            record.windowX1 = window.left;
            record.windowY1 = window.top;
            record.windowX2 = window.right;
            record.windowY2 = window.bottom;
            record.posx = record.posy = 0;
        }
    }
    return plan;
}

std::string DefaultOutput(const std::string& start, VideoCodec codec, bool segment, std::uint32_t a,
                          std::uint32_t b) {
    // The frame range in the name keeps segments of one video from overwriting each other: base
    // name "zoom" with frames 1 to 50 gives "zoom-frames-1-50.mkv". A segment ends in .mkv
    // whatever codec was chosen, as that choice is for the merged video.
    std::string name = BaseName(start);
    if (name.empty()) name = "video";
    if (segment) return name + "-frames-" + std::to_string(a) + "-" + std::to_string(b) + ".mkv";
    return name + std::string(VideoFileEnding(codec));
}

int Finish(const VideoResult& result, std::uint32_t total) {
    switch (result.outcome) {
        case VideoOutcome::Done: return kExitDone;
        case VideoOutcome::Stopped:
            std::fprintf(stderr, "vessantor: video: stopped after frame %u of %u; nothing written\n",
                         result.framesDone, total);
            return kExitStopped;
        case VideoOutcome::Failed: return Refuse(result.error + "; nothing written");
    }
    // Reached only by a value outside the outcomes listed above, which then counts as a refusal.
    return kExitRefused;
}

// All options are checked before a record is loaded, and every refusal made here comes before
// RunVideoJob is called. The order also decides which message the user sees when several options
// are wrong.
int Render(const VideoOptions& options) {
    // The first Ctrl-C stops the video after the frames in flight.
    const CtrlCScope ctrlC;
    const std::atomic<bool>& interrupted = ctrlC.Pressed();
    if (options.files.size() != 1) return Refuse("wants one parameter file (START.VSR)");
    if (options.pictures.empty()) return Refuse("wants --pictures N");
    // The upper limit is the largest 16-bit number, so the cast for PlanFrames below loses
    // nothing.
    const auto pictures = WholeNumber(options.pictures, 1, 65535);
    if (!pictures) return Refuse("--pictures wants a whole number from 1 to 65535, not '" + options.pictures + "'");
    if (options.size.empty()) return Refuse("wants --size WxH");
    const auto size = Pair<std::uint32_t>(options.size, 'x', 1, 16384);
    if (!size) return Refuse("--size wants WxH with sides from 1 to 16384, not '" + options.size + "'");
    VideoFormat format;
    format.width = size->first;
    format.height = size->second;
    format.codec = VideoCodec::H264;
    if (!options.codec.empty()) {
        const auto codec = VideoCodecNamed(options.codec);
        if (!codec) return Refuse("unknown codec '" + options.codec + "' (h264, vp9, ffv1 or gif)");
        format.codec = *codec;
    }
    if (!options.fps.empty()) {
        const auto rate = ParseFrameRate(options.fps);
        if (!rate) return Refuse("--fps wants frames a second above 0 and up to 1000, not '" + options.fps + "'");
        format.rate = *rate;
    }
    std::uint32_t supersample = 1;
    if (!options.supersample.empty()) {
        const auto k = WholeNumber(options.supersample, 1, 8);
        if (!k) return Refuse("--supersample wants a whole number from 1 to 8, not '" + options.supersample + "'");
        supersample = *k;
    }
    // Without --frames the range is the whole video. Frames count from 1 and both ends belong to
    // the range.
    std::uint32_t first = 1, last = *pictures;
    const bool segment = !options.frames.empty();
    if (segment) {
        const auto range = Pair<std::uint32_t>(options.frames, ':', 1, 65535);
        // With 100 pictures "51:100" passes, while "51:101" and "60:51" are refused. Pair has
        // already refused a 0.
        if (!range || range->first > range->second || range->second > *pictures)
            return Refuse("--frames wants A:B with 1 <= A <= B <= " + std::to_string(*pictures) + ", not '" +
                          options.frames + "'");
        first = range->first;
        last = range->second;
    }
    std::string error;
    const unsigned threads = Threads(options, error);
    if (threads == 0) return Refuse(error);

    const std::string& startFile = options.files.front();
    FractalParams start;
    if (!LoadRecord(startFile, start, error)) return Refuse(error);
    // The whole video is planned even for a segment. The steps depend on the full number of
    // pictures, and the digest has to come out the same in every segment.
    Plan plan = PlanFrames(options, start, static_cast<std::uint16_t>(*pictures));
    if (!plan.error.empty()) return Refuse(plan.error);

    // At the movie's own size the frames are the movie maker's screens;
    // at any other they are posters of the frames' records.
    const bool movieScreen = format.width == kFliWidth && format.height == kFliHeight && supersample == 1;
    const PosterShape shape{format.width, format.height, static_cast<int>(supersample)};
    format.palette = ModePalette(kFliWidth - 1, kFliHeight - 1);
    if (movieScreen) {
        format.form = FrameForm::Indexed;
    } else {
        if (!PosterDepth(start.bitsPerPixel))
            return Refuse(startFile + ": a record of " + std::to_string(start.bitsPerPixel) +
                          " bits per pixel makes no picture");
        // Supersampling makes each pixel a mean of several, which need not be a colour of the
        // palette. So only 8-bit records without it can keep their frames as palette indexes.
        const bool paletted = start.bitsPerPixel == 8 && supersample == 1;
        if (format.codec == VideoCodec::Gif && !paletted)
            return Refuse("gif takes frames of 256 colours: an 8-bit record without --supersample");
        // Away from the movie's own screen only GIF gets indexes; the other codecs get RGB even
        // from 8-bit records.
        format.form = format.codec == VideoCodec::Gif ? FrameForm::Indexed : FrameForm::Rgb;
    }
    format.threads = threads == 1 ? 1 : 0;
    // Asked while the format still has the codec the user chose, before a segment switches to
    // FFV1. A segment run thus refuses at once what the finished video could not be encoded as.
    if (std::string problem = VideoFormatProblem(format); !problem.empty()) return Refuse(problem);

    // Taken from the final format, not from the one written below, because Merge encodes with what
    // this identity says.
    VideoIdentity identity{format, *pictures, RecordsDigest(plan.records)};
    VideoFormat written = format;
    if (segment) {
        written.codec = VideoCodec::Ffv1;
        // The indexes are stored as grey values so that they survive the lossless codec unchanged.
        // Their colours go into the palette tag, and Merge puts the two together again.
        written.indicesAsGrey = format.form == FrameForm::Indexed;
        written.tags[kVideoTag] = identity.Text();
        written.tags[kFramesTag] = std::to_string(first) + ":" + std::to_string(last);
        if (format.form == FrameForm::Indexed) written.tags[kPaletteTag] = PaletteText(format.palette);
    }
    const std::string output =
        options.output.empty() ? DefaultOutput(startFile, format.codec, segment, first, last) : options.output;
    // Turns the range, counted from 1 with both ends included, into positions from 0: frames 51 to
    // 100 are records 50 to 99.
    const std::vector<FractalParams> records(plan.records.begin() + (first - 1), plan.records.begin() + last);
    // Frames in flight share one pool of workers for their rows.
    std::unique_ptr<WorkerPool> pool = threads > 1 ? std::make_unique<WorkerPool>(threads) : nullptr;
    DrawOptions draw;
    // Each frame is drawn with a thread count of 1 of its own, since the parallel work goes
    // through the pool and the frames in flight. The draw options hold a bare pointer to the pool,
    // so the pool must outlive the job.
    draw.threads = 1;
    draw.pool = pool.get();
    const FrameWorkFactory frames =
        movieScreen ? MovieScreenFrames(records, draw)
                    : PosterFrames(records, format.palette, shape, format.form == FrameForm::Indexed, draw, interrupted);

    VideoResult result;
    {
        // The inner block ends the progress line before Finish prints its message to the same
        // terminal.
        ProgressLine progress({.unit = "frame", .rateDecimals = 1, .firstReportTakenOver = false});
        result = RunVideoJob(static_cast<std::uint32_t>(records.size()), frames, threads, written, output,
                             interrupted, progress.Reporter());
    }
    // The total is the number of frames in this run, so a stopped segment reports against its own
    // length and not the whole video's.
    return Finish(result, static_cast<std::uint32_t>(records.size()));
}

// A segment as the merge reads it.
struct Segment {
    std::string file;
    std::uint32_t first = 0, last = 0;
};

// Works in two passes. The first opens every segment for its tags alone and settles whether they
// form one full video; the second opens them again in frame order and copies the pictures. The
// output is opened between the two, so a wrong set of segments is refused before the encoder
// starts.
int Merge(const VideoOptions& options) {
    if (!options.zoomTo.empty() || !options.morphTo.empty() || !options.turn.empty() ||
        !options.smoothZoomTo.empty() || !options.pictures.empty() || !options.size.empty() ||
        !options.frames.empty() || !options.codec.empty() || !options.fps.empty() || !options.supersample.empty())
        return Refuse("--merge takes only --output and the segments");
    if (options.output.empty()) return Refuse("--merge needs --output FILE");
    if (options.files.empty()) return Refuse("--merge needs the segments");

    std::string idText, palette, error;
    std::vector<Segment> segments;
    for (const std::string& file : options.files) {
        VideoReader reader;
        if (!reader.Open(file, error)) return Refuse(error);
        const auto& tags = reader.Tags();
        const auto video = tags.find(kVideoTag), frames = tags.find(kFramesTag);
        if (video == tags.end() || frames == tags.end()) return Refuse(file + " is no segment of a video");
        // The first segment sets the identity and the palette, and each later one must carry
        // exactly the same identity text. That is why parsing it once after the loop is enough.
        if (idText.empty()) {
            idText = video->second;
            if (const auto found = tags.find(kPaletteTag); found != tags.end()) palette = found->second;
        } else if (video->second != idText) {
            return Refuse(file + " belongs to another video than " + options.files.front());
        }
        const auto range = Pair<std::uint32_t>(frames->second, ':', 1, 65535);
        if (!range) return Refuse(file + " is no segment of a video");
        segments.push_back({file, range->first, range->second});
    }
    std::optional<VideoIdentity> identity = VideoIdentity::From(idText);
    if (!identity) return Refuse(options.files.front() + " is no segment of a video");
    // Sorting by first frame lets the user name the segments in any order.
    std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.first < b.first; });
    // The frame the next segment has to start with. After 1:50 it is 51: a segment 61:100 then
    // leaves frames 51 to 60 missing, and one of 40:100 has frame 40 twice.
    std::uint32_t next = 1;
    for (const Segment& s : segments) {
        if (s.first > next)
            return Refuse("frames " + std::to_string(next) + " to " + std::to_string(s.first - 1) + " are missing");
        if (s.first < next) return Refuse("frame " + std::to_string(s.first) + " is in two segments (" + s.file + ")");
        next = s.last + 1;
    }
    // The loop finds gaps only in front of a segment, so a missing end shows here. For 100
    // pictures the value must now be exactly 101.
    if (next <= identity->pictures)
        return Refuse("frames " + std::to_string(next) + " to " + std::to_string(identity->pictures) + " are missing");
    if (next > identity->pictures + 1) return Refuse("the segments hold more frames than the video's");

    VideoFormat format = identity->format;
    if (format.form == FrameForm::Indexed) {
        // Only indexed video needs the palette, so an absent or malformed tag is refused here and
        // not when the tags are read.
        const auto colours = PaletteFrom(palette);
        if (!colours) return Refuse(options.files.front() + " is no segment of a video");
        format.palette = *colours;
    }
    VideoEncoder encoder;
    if (!encoder.Open(options.output, format, error)) return Refuse(error + "; nothing written");
    // Room for one frame, used again for all of them: one byte a pixel for indexes and three for
    // RGB, so 640 x 480 in RGB takes 921600 bytes.
    std::vector<std::uint8_t> pixels(std::size_t{format.width} * format.height *
                                     (format.form == FrameForm::Indexed ? 1 : 3));
    for (const Segment& s : segments) {
        VideoReader reader;
        if (!reader.Open(s.file, error)) return Refuse(error + "; nothing written");
        // The buffer was sized from the identity text, and NextFrame is given only a pointer to
        // it. The real frames must therefore match in size and form before the first one is read.
        if (reader.Width() != format.width || reader.Height() != format.height || reader.Form() != format.form)
            return Refuse(s.file + " has frames of another kind; nothing written");
        // The range in the tag decides how many frames are read, and the number itself is used
        // only in the message.
        for (std::uint32_t frame = s.first; frame <= s.last; ++frame) {
            if (!reader.NextFrame(pixels.data(), error))
                return Refuse(s.file + " ends before frame " + std::to_string(frame) +
                              (error.empty() ? "" : ": " + error) + "; nothing written");
            if (!encoder.AddFrame(pixels.data(), error)) return Refuse(error + "; nothing written");
        }
        // One more read has to fail here. If it succeeds, the file is longer than its tag says,
        // and its frames would overlap those of the next segment.
        if (reader.NextFrame(pixels.data(), error)) return Refuse(s.file + " holds more frames than it says");
    }
    if (!encoder.Finish(error)) return Refuse(error + "; nothing written");
    return kExitDone;
}

}  // namespace

int RunVideo(const VideoOptions& options) { return options.merge ? Merge(options) : Render(options); }

}  // namespace vessantor
