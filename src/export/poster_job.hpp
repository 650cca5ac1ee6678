#pragma once
// One poster run as a command makes it: the poster, or one band of it, into
// its file, resumable. The file appears only when complete; a run stopped
// half way keeps the rows done beside it (FILE.part, a PNG cut short, and
// FILE.resume, which poster they belong to), and the same run again starts
// from there and ends with the bytes of a run that was never stopped.
#include <cstdint>
#include <functional>
#include <string>

#include "export/band_file.hpp"

namespace vessantor {

struct PosterJob {
    FractalParams record;
    Palette palette{};
    PosterShape shape;
    std::uint32_t band = 1, bands = 1;
    bool bandFile = false;  // write a band file (with its identity), not the poster itself
    std::string output;
};

enum class JobOutcome { Done, Stopped, Failed };

struct JobResult {
    JobOutcome outcome = JobOutcome::Failed;
    std::uint32_t rowsDone = 0;     // of the job's rows, resumed ones included
    std::uint32_t rowsTotal = 0;
    std::uint32_t resumedFrom = 0;  // rows taken over from a stopped run
    std::string error;
};

// The names of the pieces a stopped run leaves.
std::string PartialName(const std::string& output);
std::string ResumeName(const std::string& output);

// Called after every row the job writes: rows done and total of the job.
using JobProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

JobResult RunPosterJob(const PosterJob& job, Machine& machine, const DrawOptions& options,
                       const JobProgress& progress = {});

}  // namespace vessantor
