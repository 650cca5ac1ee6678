#include "export/poster_job.hpp"

#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kResumeMagic[8] = {'V', 'S', 'R', 'E', 'S', 'U', 'M', '1'};

// The identity of what a stopped run was making: the band identity (band
// 1 of 1 for a whole poster), whether it was a band file, and its rows done;
// a CRC over it all so that a damaged one is not trusted.
std::vector<std::uint8_t> ResumeBytes(const PosterJob& job, std::uint32_t rowsDone) {
    std::vector<std::uint8_t> bytes(std::begin(kResumeMagic), std::end(kResumeMagic));
    const BandIdentity identity{EncodeParams(job.record), job.shape, job.band, job.bands};
    const std::vector<std::uint8_t> encoded = EncodeBandIdentity(identity);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    bytes.push_back(job.bandFile ? 1 : 0);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(rowsDone >> shift));
    const uLong crc = crc32(0, bytes.data(), static_cast<uInt>(bytes.size()));
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return bytes;
}

std::vector<std::uint8_t> ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() <= 4096 && in.get(c)) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

// The rows a stopped run of this very job left, 0 when there is none (or
// it belongs to another poster, or is damaged).
std::uint32_t RowsLeftBefore(const PosterJob& job, std::uint32_t rowsTotal) {
    const std::vector<std::uint8_t> saved = ReadSmallFile(ResumeName(job.output));
    if (saved.size() < 8) return 0;
    const std::size_t rowsAt = saved.size() - 8;
    const std::uint32_t rows = std::uint32_t{saved[rowsAt]} << 24 | std::uint32_t{saved[rowsAt + 1]} << 16 |
                               std::uint32_t{saved[rowsAt + 2]} << 8 | saved[rowsAt + 3];
    if (rows == 0 || rows >= rowsTotal || saved != ResumeBytes(job, rows)) return 0;
    return rows;
}

PngColours JobColours(const PosterJob& job) {
    return PosterColours(job.record.bitsPerPixel, job.shape.supersample, job.palette);
}

// The part file of the stopped run, open, if it has the size and colours
// of this job's file.
bool OpenPart(const PosterJob& job, std::uint32_t rowsTotal, PngRowReader& reader) {
    return reader.Open(PartialName(job.output), job.bandFile ? kBandChunkName : "") &&
           reader.Width() == job.shape.width && reader.Height() == rowsTotal && reader.Colours() == JobColours(job);
}

// Copies the rows of the stopped run into the new file; fewer when the
// part file cannot give them all.
std::uint32_t TakeOverRows(const PosterJob& job, std::uint32_t rows, std::uint32_t rowsTotal, PngRowWriter& writer) {
    PngRowReader reader;
    if (!OpenPart(job, rowsTotal, reader)) return 0;
    std::uint32_t taken = 0;
    while (taken < rows) {
        const std::uint8_t* row = reader.ReadRow();
        if (row == nullptr || !writer.WriteRow(row)) break;
        ++taken;
    }
    return taken;
}

// How many of the first `rows` rows the part file gives back.
std::uint32_t RowsReadable(const PosterJob& job, std::uint32_t rows, std::uint32_t rowsTotal) {
    PngRowReader reader;
    if (!OpenPart(job, rowsTotal, reader)) return 0;
    std::uint32_t readable = 0;
    while (readable < rows && reader.ReadRow() != nullptr) ++readable;
    return readable;
}

void RemoveLeftovers(const std::string& output) {
    ::unlink(PartialName(output).c_str());
    ::unlink(ResumeName(output).c_str());
}

JobResult Failed(JobResult result, const std::string& error) {
    result.outcome = JobOutcome::Failed;
    result.error = error;
    return result;
}

}  // namespace

std::string PartialName(const std::string& output) { return output + ".part"; }
std::string ResumeName(const std::string& output) { return output + ".resume"; }

JobResult RunPosterJob(const PosterJob& job, Machine& machine, const DrawOptions& options,
                       const JobProgress& progress) {
    JobResult result;
    const RowRange rows = BandRows(job.shape.height, job.band, job.bands);
    result.rowsTotal = rows.Count();
    if (!ValidPosterShape(job.shape) || result.rowsTotal == 0) return Failed(result, "no such poster or band");

    ReplacingFile file(job.output);
    std::vector<PngChunk> chunks;
    if (job.bandFile) chunks.push_back(BandChunk({EncodeParams(job.record), job.shape, job.band, job.bands}));
    PngRowWriter writer(file, job.shape.width, result.rowsTotal, JobColours(job), chunks);
    if (!writer.Ok()) return Failed(result, job.output + ": cannot be written");

    const std::uint32_t left = RowsLeftBefore(job, result.rowsTotal);
    if (left > 0) result.resumedFrom = TakeOverRows(job, left, result.rowsTotal, writer);
    if (!writer.Ok()) return Failed(result, job.output + ": cannot be written");
    result.rowsDone = result.resumedFrom;

    bool writeFailed = false;
    RenderPosterRows(job.record, job.palette, job.shape, {rows.first + result.rowsDone, rows.end}, machine, options,
                     [&](const std::uint8_t* row) {
                         if (!writer.WriteRow(row)) {
                             writeFailed = true;
                             return false;
                         }
                         ++result.rowsDone;
                         if (progress) progress(result.rowsDone, result.rowsTotal);
                         return true;
                     },
                     PosterFileForm(job.record.bitsPerPixel, job.shape.supersample));
    if (writeFailed) return Failed(result, job.output + ": cannot be written");

    if (result.rowsDone == result.rowsTotal) {
        if (!writer.Finish() || !file.Commit()) return Failed(result, job.output + ": cannot be written");
        RemoveLeftovers(job.output);
        result.outcome = JobOutcome::Done;
        return result;
    }
    // Stopped: what is done is kept aside, the output stays as it was.
    result.outcome = JobOutcome::Stopped;
    if (result.rowsDone == 0) return result;
    if (!writer.FlushForReading() || !file.CommitAs(PartialName(job.output)))
        return Failed(result, PartialName(job.output) + ": cannot be written");
    // Only what reads back is trusted.
    result.rowsDone = RowsReadable(job, result.rowsDone, result.rowsTotal);
    if (!ReplaceFileContents(ResumeName(job.output), ResumeBytes(job, result.rowsDone)))
        return Failed(result, ResumeName(job.output) + ": cannot be written");
    return result;
}

}  // namespace vessantor
