#include "shell/batch_render.hpp"

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "engine/param_file.hpp"
#include "files/pcx_codec.hpp"
#include "files/png_writer.hpp"
#include "host/own_temporaries.hpp"
#include "host/pair_commit.hpp"
#include "host/utf8.hpp"
#include "platform/clock.hpp"
#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "shell/file_names.hpp"
#include "shell/interruptible_run.hpp"
#include "shell/pair_save.hpp"

namespace vessantor {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNoParams = 1;
constexpr int kExitFailed = 2;

// A failure the program itself never reported: say it on stderr the way the
// error box words it, and end with status 2.
// The name in `what` comes from the command line and may hold anything.
int Failed(ErrorCode code, const std::string& what) {
    std::fprintf(stderr, "vessantor: %s: %.*s\n", ShownText(what).c_str(), static_cast<int>(ErrorMessage(code).size()),
                 ErrorMessage(code).data());
    return kExitFailed;
}

bool IsDemoSwitch(const std::string& argument) { return UpperString(argument) == "/DEMO"; }

// The progress line: rows done, percent, elapsed and an estimate of what is
// left. Only on a terminal; a log file gets nothing.
class ProgressLine {
public:
    explicit ProgressLine(Machine& machine) : machine_(machine), enabled_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() {
        if (shown_) std::fputc('\n', stderr);
    }

    std::function<void(std::int32_t, std::int32_t)> Callback() {
        if (!enabled_) return {};
        start_ = ClockSeconds(machine_);
        return [this](std::int32_t done, std::int32_t total) { Show(done, total); };
    }

private:
    void Show(std::int32_t done, std::int32_t total) {
        if (total <= 0) return;
        Real80 elapsed = ClockSeconds(machine_) - start_;
        if (elapsed < 0) elapsed += 86400;  // past midnight
        const Real80 fraction = static_cast<Real80>(done) / static_cast<Real80>(total);
        const Real80 left = fraction > 0 ? elapsed * (1 - fraction) / fraction : 0;
        std::fprintf(stderr, "\rrow %d of %d  %3d%%  %.1Lfs elapsed  %.1Lfs left   ", static_cast<int>(done),
                     static_cast<int>(total), static_cast<int>(Trunc(fraction * 100)), elapsed, left);
        std::fflush(stderr);
        shown_ = true;
    }

    Machine& machine_;
    bool enabled_;
    bool shown_ = false;
    Real80 start_ = 0;
};

struct BatchNames {
    std::string params;
    std::string picture;
    std::string png;
};

int Busy(const BatchNames& names, long holder) {
    const std::string who = holder > 0 ? "run " + std::to_string(holder) : "run";
    std::fprintf(stderr, "vessantor: another %s is drawing %s and %s; this one leaves them to it\n", who.c_str(),
                 ShownText(names.picture).c_str(), ShownText(names.params).c_str());
    return kExitFailed;
}

bool TrueColourDepth(std::uint8_t bitsPerPixel) { return bitsPerPixel == 15 || bitsPerPixel == 16 || bitsPerPixel == 24; }
bool HasPictureFormat(std::uint8_t bitsPerPixel) {
    return bitsPerPixel == 4 || bitsPerPixel == 8 || TrueColourDepth(bitsPerPixel);
}

int SaveResults(Program& program, const BatchNames& names, const PairLock& lock) {
    const FractalParams& p = program.engine.params;
    const PictureArea window{Low16(p.windowX1), Low16(p.windowY1), Low16(p.windowX2), Low16(p.windowY2),
                             p.bitsPerPixel};
    if (!HasPictureFormat(p.bitsPerPixel)) {
        // No picture is written for such a depth: the values alone.
        const ErrorCode values = SaveParams(program.engine, names.params);
        program.state.errorCode = values;
        return values == ErrorCode::NoError ? kExitDone : Failed(values, "cannot save " + names.params);
    }
    const PairSaveResult saved = SavePicturePair(lock, program.codec, program.device, program.engine, window);
    program.state.errorCode = saved.first();
    if (saved.picture != ErrorCode::NoError) return Failed(saved.picture, "cannot save " + names.picture);
    if (saved.values != ErrorCode::NoError) return Failed(saved.values, "cannot save " + names.params);

    if (program.options.writePng) {
        const ErrorCode png = SavePng(program.device, names.png, p.windowX1, p.windowY1, p.windowX2, p.windowY2);
        if (png != ErrorCode::NoError) return Failed(png, "cannot save " + names.png);
    }
    return kExitDone;
}

// A partial picture finished with values it does not belong to comes out
// wrong (a 256-colour picture drawn on in true colour keeps only its red):
// the picture must have the window and the kind of depth of the values.
// Headers the codec would refuse anyway are left to it and its messages.
std::optional<std::string> MismatchOfPicture(const BatchNames& names, const FractalParams& p) {
    const std::optional<PcxHeader> header = ReadPcxHeader(names.picture);
    if (!header || header->manufacturer != kPcxManufacturer || header->bitsPerPlane != kPcxBitsPerPlane ||
        (header->planes != 1 && header->planes != 3))
        return std::nullopt;
    const bool sameWindow = header->xmin == Low16(p.windowX1) && header->ymin == Low16(p.windowY1) &&
                            header->xmax == Low16(p.windowX2) && header->ymax == Low16(p.windowY2);
    const bool sameDepth = (header->planes == 3) == TrueColourDepth(p.bitsPerPixel);
    if (sameWindow && sameDepth) return std::nullopt;
    char text[256];
    std::snprintf(text, sizeof text, "the picture is %u,%u to %u,%u in %s, the values are for %d,%d to %d,%d in %u bits",
                  header->xmin, header->ymin, header->xmax, header->ymax,
                  header->planes == 3 ? "true colour" : "256 colours", p.windowX1, p.windowY1, p.windowX2,
                  p.windowY2, p.bitsPerPixel);
    return std::string(text);
}

void DrawWithProgress(Program& program) {
    InterruptibleRun interruptible(program.machine);
    ProgressLine progress(program.machine);
    DrawOptions options = program.drawOptions;
    options.progress = progress.Callback();
    TimedDraw(program, options);
}

}  // namespace

std::string BatchBaseName(std::string_view argument) { return BaseName(argument).substr(0, 8); }

int RunBatch(Program& program) {
    const std::vector<std::string>& arguments = program.options.arguments;
    const std::string base = BatchBaseName(arguments.front());
    const BatchNames names{base + ".VSR", base + ".PCX", base + ".PNG"};

    // "/DEMO" given first is the name, and no parameter file is called that.
    if (IsDemoSwitch(arguments.front()) || base.empty() || !FileExists(names.params)) {
        std::fputs("Sorry but .VSR FILE is not availabe !", stdout);
        std::fflush(stdout);
        return kExitNoParams;
    }
    bool demo = false;
    for (const std::string& argument : arguments) demo = demo || IsDemoSwitch(argument);

    // Two runs of one name would save over each other's picture; the one
    // that comes second leaves the pair to the first.
    std::optional<PairLock> lock;
    if (!demo) {
        lock.emplace(base);
        if (!lock->Held()) return Busy(names, lock->holder());
    }
    // A save that a killed run left half done is completed before anything
    // is read (a demo run that finds the pair locked reads it as it is).
    if (!(lock ? SettlePair(*lock) : SettlePairForLoading(base)))
        return Failed(ErrorCode::DiskError, "cannot complete the last save of " + names.picture);

    const bool resuming = FileExists(names.picture);
    const ErrorCode loaded = LoadParams(program.engine, names.params);
    program.state.errorCode = loaded;
    if (loaded != ErrorCode::NoError) {
        std::puts("Sorry there was an error while loading .VSR FILE !");
        std::fflush(stdout);
        return kExitNoParams;
    }

    if (resuming) {
        if (program.engine.params.drawStatus != 0) return kExitDone;
        if (const auto mismatch = MismatchOfPicture(names, program.engine.params)) {
            std::fprintf(stderr, "vessantor: %s does not fit %s: %s\n", ShownText(names.picture).c_str(),
                         ShownText(names.params).c_str(), mismatch->c_str());
            return kExitFailed;
        }
        const ErrorCode shown = program.codec.LoadPcx(program.device, names.picture);
        program.state.errorCode = shown;
        if (shown != ErrorCode::NoError) return Failed(shown, "cannot load " + names.picture);
    } else {
        const FractalParams& p = program.engine.params;
        const ErrorCode mode = program.device.SetGraphMode(Low16(p.windowX2), Low16(p.windowY2), p.bitsPerPixel);
        program.state.errorCode = mode;
        if (mode != ErrorCode::NoError) return Failed(mode, "cannot set the graphics mode");
        program.engine.SetPosition(0, 0);
    }
    DrawWithProgress(program);
    if (demo) return kExitDone;
    return SaveResults(program, names, *lock);
}

}  // namespace vessantor
