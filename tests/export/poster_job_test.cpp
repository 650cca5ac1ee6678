// A poster run stopped half way keeps its rows beside the output and the same
// run again ends with the bytes of one never stopped; the output appears only
// when complete.
#include <gtest/gtest.h>

#include "export/poster_job.hpp"
#include "export_test_support.hpp"
#include "platform/keyboard.hpp"

namespace vessantor::test {
namespace {

// The runs of one test share only the scratch folder, so the rows a stopped run leaves there are
// what the next run finds.
class PosterJobRun : public ::testing::Test {
protected:
    PosterJob Job(const RecordCase& c, const PosterShape& shape, const std::string& output = "out.png") {
        PosterJob job;
        job.record = MakeRecord(c);
        job.palette = PaletteOf(job.record);
        job.shape = shape;
        job.output = scratch / output;
        return job;
    }
    // Runs the job; an Esc reaches the keyboard once `stopAt` rows are done
    // (0: never), as Ctrl-C would send it.
    JobResult Run(const PosterJob& job, std::uint32_t stopAt = 0) {
        // Each run gets a new machine, so a later run can continue an earlier one only from the
        // files on disk.
        Machine machine;
        DrawOptions options;
        options.threads = 4;
        return RunPosterJob(job, machine, options, [&](std::uint32_t done, std::uint32_t) {
            // The key is pushed only on an exact match, and rows may still finish before the run
            // reacts. The tests therefore compare with the returned rowsDone, not with stopAt.
            if (done == stopAt) PushKey(machine, key::kEsc, 1);
        });
    }
    // The job is a copy, so giving it another output leaves the caller's path free for the
    // interrupted runs.
    Bytes Uninterrupted(PosterJob job) {
        job.output = scratch / "reference.png";
        EXPECT_EQ(Run(job).outcome, JobOutcome::Done);
        return ReadBytes(job.output);
    }
    bool Exists(const std::string& path) const { return fs::exists(path); }

    Scratch scratch;
};

const RecordCase kNormal{"Normal", 1, kRenderNormal, 8, 0, 0, 319, 199};
const RecordCase kFast{"Fast", 12, kRenderFast, 16, 0, 0, 319, 199};
const RecordCase kSphere{"Sphere", 1, kRenderSphere, 24, 0, 0, 319, 199};

TEST_F(PosterJobRun, StoppedAndContinuedEndsWithTheBytesOfOneRun) {
    for (const RecordCase& c : {kNormal, kFast, kSphere}) {
        for (int k : {1, 2}) {
            const PosterJob job = Job(c, {211, 157, k});
            const Bytes reference = Uninterrupted(job);
            // All three stops lie below the poster's 157 rows, so each comes before the end.
            for (std::uint32_t stopAt : {1u, 40u, 140u}) {
                SCOPED_TRACE(std::string(c.name) + " k=" + std::to_string(k) + " stop at " + std::to_string(stopAt));
                // This also replaces the finished poster of the previous round, which would
                // already equal the reference.
                WriteBytes(job.output, {'o', 'l', 'd'});
                const JobResult stopped = Run(job, stopAt);
                ASSERT_EQ(stopped.outcome, JobOutcome::Stopped);
                EXPECT_EQ(ReadBytes(job.output), (Bytes{'o', 'l', 'd'})) << "the old file must stay until the end";
                const JobResult resumed = Run(job);
                ASSERT_EQ(resumed.outcome, JobOutcome::Done);
                EXPECT_EQ(resumed.resumedFrom, stopped.rowsDone);
                EXPECT_EQ(ReadBytes(job.output), reference);
                EXPECT_FALSE(Exists(PartialName(job.output)));
                EXPECT_FALSE(Exists(ResumeName(job.output)));
            }
        }
    }
}

TEST_F(PosterJobRun, StoppedTwiceStillEndsTheSame) {
    PosterJob job = Job(kFast, {300, 401, 1});
    // The height of 401 is no multiple of the 3 bands: 3 * 133 leaves 2 over.
    job.band = 2;
    job.bands = 3;
    job.bandFile = true;
    const Bytes reference = Uninterrupted(job);
    const JobResult first = Run(job, 10);
    ASSERT_EQ(first.outcome, JobOutcome::Stopped);
    // The second stop is set relative to the first, because a fixed small number could be one the
    // resumed run has already passed, and then no key would be pushed.
    const JobResult second = Run(job, first.rowsDone + 20);
    ASSERT_EQ(second.outcome, JobOutcome::Stopped);
    EXPECT_GT(second.rowsDone, first.rowsDone);
    EXPECT_FALSE(Exists(job.output));
    EXPECT_EQ(Run(job).outcome, JobOutcome::Done);
    EXPECT_EQ(ReadBytes(job.output), reference);
}

TEST_F(PosterJobRun, RowsLeftByAnotherPosterOrDamagedAreNotUsed) {
    const PosterJob job = Job(kNormal, {120, 90, 1});
    const Bytes reference = Uninterrupted(job);

    // Both jobs have the same output path, so the other's rows lie where this job looks; only the
    // supersampling differs.
    PosterJob other = job;
    other.shape.supersample = 2;
    ASSERT_EQ(Run(other, 30).outcome, JobOutcome::Stopped);
    JobResult result = Run(job);
    EXPECT_EQ(result.resumedFrom, 0u);
    EXPECT_EQ(ReadBytes(job.output), reference);

    // The finished poster is removed first, or the last comparison could pass on the file written
    // by the run above.
    fs::remove(job.output);
    ASSERT_EQ(Run(job, 30).outcome, JobOutcome::Stopped);
    Bytes part = ReadBytes(PartialName(job.output));
    part.resize(60);  // the header only
    WriteBytes(PartialName(job.output), part);
    result = Run(job);
    EXPECT_EQ(result.outcome, JobOutcome::Done);
    EXPECT_EQ(result.resumedFrom, 0u);
    EXPECT_EQ(ReadBytes(job.output), reference);
}

TEST_F(PosterJobRun, AnOutputThatCannotBeWrittenFailsAndLeavesNothing) {
    // The folder is never created, and the empty scratch at the end shows that the job neither
    // makes it nor leaves rows behind.
    const PosterJob job = Job(kNormal, {20, 20, 1}, "missing-folder/out.png");
    const JobResult result = Run(job);
    EXPECT_EQ(result.outcome, JobOutcome::Failed);
    EXPECT_NE(result.error.find("missing-folder/out.png"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

}  // namespace
}  // namespace vessantor::test
