// Band files: how a poster's rows are split, what identifies a band, and the
// merge that takes only bands of one poster, whole, and gives the bytes of a
// single run.
#include <gtest/gtest.h>

#include "engine/params.hpp"
#include "export/band_file.hpp"
#include "export/poster_job.hpp"
#include "export_test_support.hpp"
#include "host/replacing_file.hpp"

namespace vessantor::test {
namespace {

// `next` carries each range's end over to the following band, so starting at 0 and finishing at
// the height rules out gaps, overlaps and a wrong order together.
TEST(BandRows, CoverEveryRowOnceInOrder) {
    for (std::uint32_t height : {1u, 2u, 7u, 100u, 101u, 65535u}) {
        for (std::uint32_t bands : {1u, 2u, 3u, 7u, 64u}) {
            // More bands than rows would leave some band without a row, against the Count() check
            // below. Height 7 is thus tried with 1, 2, 3 and 7 bands, height 1 with one.
            if (bands > height) continue;
            std::uint32_t next = 0;
            for (std::uint32_t k = 1; k <= bands; ++k) {
                const RowRange rows = BandRows(height, k, bands);
                EXPECT_EQ(rows.first, next);
                EXPECT_GE(rows.Count(), 1u) << height << " " << k << "/" << bands;
                next = rows.end;
            }
            EXPECT_EQ(next, height);
        }
    }
    // Bands count from 1, so K 0 and K 4 of 3 lie just outside and give an empty range.
    EXPECT_EQ(BandRows(10, 0, 3).Count(), 0u);
    EXPECT_EQ(BandRows(10, 4, 3).Count(), 0u);
}

BandIdentity SomeIdentity() {
    BandIdentity identity;
    for (std::size_t i = 0; i < identity.record.size(); ++i) identity.record[i] = static_cast<std::uint8_t>(i * 7);
    identity.shape = {640, 480, 3};
    identity.band = 2;
    identity.bands = 5;
    return identity;
}

TEST(BandIdentity, RoundTripsAndRefusesWhatNoBandCanBe) {
    const BandIdentity identity = SomeIdentity();
    const Bytes bytes = EncodeBandIdentity(identity);
    const std::optional<BandIdentity> back = DecodeBandIdentity(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->SamePoster(identity));
    EXPECT_EQ(back->band, 2u);

    struct Damage {
        const char* what;
        std::size_t at;  // byte changed, or the size cut to
        std::uint8_t value;
        bool cut;
    };
    // Except for the cuts, each entry overwrites one byte. The offsets fit numbers of four bytes,
    // high byte first: the width 640 is 00 00 02 80 from byte 1, and a 1 in byte 2 makes it 66176.
    // Likewise 0xFF in byte 16 turns the 5 bands into 65285, more than the 480 rows.
    const Damage damages[] = {
        {"short", bytes.size() - 1, 0, true},  {"empty", 0, 0, true},
        {"version", 0, 2, false},              {"width 65536", 2, 1, false},
        {"k 0", 9, 0, false},                  {"k 9", 9, 9, false},
        {"band 0", 13, 0, false},              {"band above N", 13, 6, false},
        {"N above height", 16, 0xFF, false},   {"height above 65535", 6, 1, false},
    };
    for (const Damage& d : damages) {
        Bytes broken = bytes;
        if (d.cut) broken.resize(d.at);
        else broken[d.at] = d.value;
        EXPECT_FALSE(DecodeBandIdentity(broken)) << d.what;
    }
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeBandIdentity(longer));
}

// Renders real band files and merges them. GoogleTest builds the fixture anew for every test, so
// fixed names such as merged.png cannot meet those of another test.
class Merge : public ::testing::Test {
protected:
    // Renders band K/N of `shape` into its own file and gives its name.
    std::string Band(const FractalParams& record, const PosterShape& shape, std::uint32_t k, std::uint32_t n,
                     const std::string& tag = "") {
        PosterJob job;
        job.record = record;
        job.palette = PaletteOf(record);
        job.shape = shape;
        job.band = k;
        job.bands = n;
        // Set even for N = 1, where the file still needs its identity to be taken by the merge;
        // Single leaves it out and gets a plain PNG.
        job.bandFile = true;
        // The tag keeps a foreign band from overwriting the one with the same K/N. Refusals name
        // the file, so it is also text the tests can look for in the message.
        job.output = scratch / (tag + "band" + std::to_string(k) + "of" + std::to_string(n) + ".png");
        Machine machine;
        DrawOptions options;
        options.threads = 3;
        EXPECT_EQ(RunPosterJob(job, machine, options).outcome, JobOutcome::Done);
        return job.output;
    }
    std::vector<std::string> Bands(const FractalParams& record, const PosterShape& shape, std::uint32_t n,
                                   const std::string& tag = "") {
        std::vector<std::string> files;
        for (std::uint32_t k = 1; k <= n; ++k) files.push_back(Band(record, shape, k, n, tag));
        return files;
    }
    std::string Single(const FractalParams& record, const PosterShape& shape) {
        PosterJob job;
        job.record = record;
        job.palette = PaletteOf(record);
        job.shape = shape;
        job.output = scratch / "single.png";
        Machine machine;
        EXPECT_EQ(RunPosterJob(job, machine, {}).outcome, JobOutcome::Done);
        return job.output;
    }
    // The merge refuses: a message naming `named`, and the output as it was.
    void ExpectRefused(const std::vector<std::string>& files, const std::string& named) {
        const std::string output = scratch / "merged.png";
        // With old content in place, a merge that empties the output before it has checked its
        // input is noticed.
        WriteBytes(output, {'o', 'l', 'd'});
        std::string error;
        EXPECT_FALSE(MergeBands(files, output, error));
        EXPECT_NE(error.find(named), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(output), (Bytes{'o', 'l', 'd'}));
        std::size_t temporaries = 0;
        for (const auto& entry : fs::directory_iterator(scratch.path()))
            temporaries += entry.path().filename().string()[0] == '.';
        EXPECT_EQ(temporaries, 0u) << "a temporary file was left";
    }

    Scratch scratch;
    const FractalParams record = MakeRecord({"", 1, kRenderFast, 24, 0, 0, 319, 199});
};

TEST_F(Merge, GivesTheBytesOfASingleRun) {
    const PosterShape shape{83, 61, 2};  // 61 rows: no N below divides them
    const Bytes single = ReadBytes(Single(record, shape));
    // 61 rows leave 1 over for two bands and 5 over for seven. Band draws with three threads and
    // Single with default options, so neither the split nor the threads may show in the bytes.
    for (std::uint32_t n : {1u, 2u, 7u}) {
        std::string error;
        const std::string output = scratch / ("merged" + std::to_string(n) + ".png");
        std::vector<std::string> files = Bands(record, shape, n);
        std::reverse(files.begin(), files.end());  // the order given does not matter
        ASSERT_TRUE(MergeBands(files, output, error)) << error;
        EXPECT_EQ(ReadBytes(output), single) << n << " bands";
    }
}

TEST_F(Merge, RefusesBandsOfAnotherPoster) {
    const PosterShape shape{40, 30, 1};
    const std::vector<std::string> bands = Bands(record, shape, 3);
    FractalParams other = record;
    other.maxIteration = 61;
    ExpectRefused({bands[0], bands[1], Band(other, shape, 3, 3, "record")}, "record");
    ExpectRefused({bands[0], bands[1], Band(record, {41, 30, 1}, 3, 3, "width")}, "width");
    ExpectRefused({bands[0], bands[1], Band(record, {40, 31, 1}, 3, 3, "height")}, "height");
    ExpectRefused({bands[0], bands[1], Band(record, {40, 30, 2}, 3, 3, "k")}, "k");
    // The record and shape are the same here and only N differs. The text sought is the file's
    // name, built from tag n, K 3 and N 4.
    ExpectRefused({bands[0], bands[1], Band(record, shape, 3, 4, "n")}, "nband3of4");
}

TEST_F(Merge, RefusesAMissingBandOrOneGivenTwice) {
    const std::vector<std::string> bands = Bands(record, {40, 30, 1}, 3);
    ExpectRefused({bands[0], bands[2]}, "band 2 of 3 is missing");
    ExpectRefused({bands[0], bands[1], bands[1], bands[2]}, "given twice");
    ExpectRefused({}, "no band files");
    ExpectRefused({bands[0], scratch / "nothing.png"}, "nothing.png");
}

TEST_F(Merge, RefusesDamagedBands) {
    const std::vector<std::string> bands = Bands(record, {90, 60, 1}, 2);
    const Bytes whole = ReadBytes(bands[1]);
    struct Damage {
        const char* what;
        std::function<void(Bytes&)> apply;
    };
    // A PNG's end chunk is 12 bytes: length, type and checksum with no data. The byte 40 from the
    // end thus lies ahead of it and of the 4-byte checksum before it. Signature and header chunk
    // take 33 bytes, so byte 60 lies past them. Xor with a non-zero value changes a byte whatever
    // it was.
    const Damage damages[] = {
        {"cut in the picture data", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"cut before the end chunk", [](Bytes& b) { b.resize(b.size() - 12); }},
        {"a byte of the data changed", [](Bytes& b) { b[b.size() - 40] ^= 0x55; }},
        {"the identity changed", [](Bytes& b) { b[60] ^= 1; }},
        {"no PNG", [](Bytes& b) { b.assign(100, 'x'); }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Bytes broken = whole;
        d.apply(broken);
        WriteBytes(scratch / "broken.png", broken);
        ExpectRefused({bands[0], scratch / "broken.png"}, "broken.png");
    }
    // A plain PNG of the right size is no band.
    const std::string single = Single(record, {90, 30, 1});
    // Two bands of a 60-row poster have 30 rows each, so what this picture lacks is the identity.
    ExpectRefused({bands[0], single}, "no band file");
}

// Band K/N's file made again with other colours: what another program, or
// a band damaged with care, could give.
std::string Recoloured(const std::string& from, const std::string& to, const PngColours& colours) {
    OpenBand band;
    std::string error;
    EXPECT_TRUE(OpenBandFile(from, band, error)) << error;
    const PngColours& own = band.reader.Colours();
    ReplacingFile file(to);
    // The identity goes into the new file unchanged, which leaves the colours as the thing to
    // refuse.
    const PngChunk chunk = BandChunk(band.identity);
    PngRowWriter writer(file, band.reader.Width(), band.reader.Height(), colours, {&chunk, 1});
    Bytes row;
    while (const std::uint8_t* in = band.reader.ReadRow()) {
        row.clear();
        for (std::uint32_t x = 0; x < band.reader.Width(); ++x) {
            // One byte per pixel for indices, three for RGB: index 5 becomes palette bytes 15 to
            // 17. The last branch needs an indexed source; the one caller asking for RGB has
            // checked that its band is indexed.
            if (colours.indexed && own.indexed) row.push_back(in[x]);
            else if (colours.indexed) row.push_back(in[3 * x]);  // any index will do
            else row.insert(row.end(), own.palette.begin() + in[x] * 3, own.palette.begin() + in[x] * 3 + 3);
        }
        EXPECT_TRUE(writer.WriteRow(row.data()));
    }
    // Finish comes first, so the file is committed only once the writer has completed it.
    EXPECT_TRUE(writer.Finish() && file.Commit());
    return to;
}

TEST_F(Merge, EightBitBandsAreIndexedAndRefusedInOtherColours) {
    const FractalParams eight = MakeRecord({"", 1, kRenderNormal, 8, 0, 0, 319, 199});
    const PosterShape shape{40, 30, 1};
    const std::vector<std::string> bands = Bands(eight, shape, 3);
    OpenBand band;
    std::string error;
    ASSERT_TRUE(OpenBandFile(bands[2], band, error)) << error;
    ASSERT_TRUE(band.reader.Colours().indexed);

    PngColours rgb;
    ExpectRefused({bands[0], bands[1], Recoloured(bands[2], scratch / "rgb.png", rgb)}, "rgb.png: holds RGB");
    PngColours otherPalette = band.reader.Colours();
    // Red of entry 0 trades places with blue of entry 1: still a palette of the same size, and a
    // different one as long as the two bytes differ.
    std::swap(otherPalette.palette[0], otherPalette.palette[5]);
    ExpectRefused({bands[0], bands[1], Recoloured(bands[2], scratch / "palette.png", otherPalette)},
                  "palette.png: has another palette");
    // The 24-bit poster's band as indices.
    const std::vector<std::string> trueColour = Bands(record, shape, 2, "true");
    // The recoloured band stands first this time and must still be the one named, so the expected
    // form cannot simply be that of the first file.
    ExpectRefused({Recoloured(trueColour[0], scratch / "indexed.png", band.reader.Colours()), trueColour[1]},
                  "indexed.png: holds palette indices");
}

}  // namespace
}  // namespace vessantor::test
