/*
 * Runs the poster subcommand: it either merges band files into one picture, or loads one parameter
 * file and draws it as a whole poster or a single band. A rendering copies the record and the
 * options into a PosterJob, runs it with a progress line and turns the outcome into the exit
 * status. Refusals and failures go through Refuse, which prints the reason and gives status 2.
 */
#include "shell/poster_command.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/param_file.hpp"
#include "export/poster_job.hpp"
#include "graphics/mode_palette.hpp"
#include "shell/file_names.hpp"
#include "shell/interruptible_run.hpp"
#include "shell/progress_line.hpp"
#include "shell/shell_state.hpp"

namespace vessantor {

namespace {

constexpr int kExitDone = 0;
constexpr int kExitRefused = 2;
constexpr int kExitStopped = 130;

int Refuse(const std::string& message) {
    std::fprintf(stderr, "vessantor: poster: %s\n", message.c_str());
    return kExitRefused;
}

int Merge(const PosterOptions& poster) {
    // Options of a rendering are refused rather than ignored. A supersample of 1 is the default,
    // so giving it explicitly passes unnoticed.
    if (poster.width != 0 || poster.band != 0 || poster.supersample != 1)
        return Refuse("--merge takes only --output and the band files");
    if (poster.output.empty()) return Refuse("--merge needs --output FILE.png");
    if (poster.files.empty()) return Refuse("--merge needs the band files");
    std::string error;
    if (!MergeBands(poster.files, poster.output, error)) return Refuse(error + "; nothing written");
    return kExitDone;
}

int Render(const HostOptions& options) {
    const PosterOptions& poster = options.poster;
    if (poster.files.size() != 1) return Refuse("wants one parameter file (FILE.VSR)");
    if (poster.width == 0) return Refuse("wants --size WxH");
    const std::string& recordFile = poster.files.front();
    // This engine only reads the record; the job gets a copy of its params and the drawing does
    // not use it.
    FractalEngine loader;
    const ErrorCode loaded = LoadParams(loader, recordFile);
    if (loaded != ErrorCode::NoError)
        return Refuse("cannot load " + recordFile + ": " + std::string(ErrorMessage(loaded)));

    PosterJob job;
    job.record = loader.params;
    if (!PosterDepth(job.record.bitsPerPixel))
        return Refuse(recordFile + ": a record of " + std::to_string(job.record.bitsPerPixel) +
                      " bits per pixel makes no picture");
    job.shape = {poster.width, poster.height, poster.supersample};
    if (poster.bands != 0) {
        // Each band needs at least one row: 12 bands of a 10-row poster would leave two with
        // nothing to draw.
        if (poster.bands > poster.height)
            return Refuse("--band " + std::to_string(poster.band) + "/" + std::to_string(poster.bands) +
                          ": more bands than the " + std::to_string(poster.height) + " rows");
        job.band = poster.band;
        job.bands = poster.bands;
        job.bandFile = true;
    }
    job.output = poster.output.empty() ? DefaultPosterOutput(recordFile, poster.band, poster.bands) : poster.output;
    // Chosen by the record's own window, not by the poster's size, so --size does not change the
    // palette.
    job.palette = ModePalette(Low16(job.record.windowX2), Low16(job.record.windowY2));

    Machine machine;
    DrawOptions draw;
    draw.threads = options.threads;
    JobResult result;
    {
        // The inner scope ends the progress line before the messages below. Its destructor writes
        // the newline, without which they would run on behind the counter.
        InterruptibleRun interruptible(machine);
        ProgressLine progress({.unit = "row", .rateDecimals = 0, .firstReportTakenOver = true});
        result = RunPosterJob(job, machine, draw, progress.Reporter());
    }
    if (result.resumedFrom > 0)
        std::fprintf(stderr, "vessantor: poster: continued %s from row %u\n", job.output.c_str(), result.resumedFrom);
    switch (result.outcome) {
        case JobOutcome::Done: return kExitDone;
        case JobOutcome::Failed: return Refuse(result.error);
        case JobOutcome::Stopped:
            std::fprintf(stderr,
                         "vessantor: poster: stopped after row %u of %u; the same command continues it\n",
                         result.rowsDone, result.rowsTotal);
            return kExitStopped;
    }
    // Reached only by an outcome outside the three cases, which then counts as a failure.
    return kExitRefused;
}

}  // namespace

std::string DefaultPosterOutput(const std::string& recordFile, std::uint32_t band, std::uint32_t bands) {
    std::string name = BaseName(recordFile);
    // A path without a base name would otherwise give a file called just ".png".
    if (name.empty()) name = "poster";
    if (bands == 0) return name + ".png";
    // VIEW.VSR as band 2 of 5 gives VIEW-2-of-5.band.png, so the bands of one poster do not share
    // a file.
    return name + "-" + std::to_string(band) + "-of-" + std::to_string(bands) + ".band.png";
}

int RunPoster(const HostOptions& options) {
    return options.poster.merge ? Merge(options.poster) : Render(options);
}

}  // namespace vessantor
