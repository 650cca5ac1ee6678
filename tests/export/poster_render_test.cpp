// The poster render: the same pixels as the batch render at the record's own
// size, supersampling as the mean of the big poster, any stretch of rows as
// the rows of the whole, and a stop that leaves the machine usable.
#include <gtest/gtest.h>

#include "export/supersample.hpp"
#include "export_test_support.hpp"
#include "platform/keyboard.hpp"

namespace vessantor::test {
namespace {

const RecordCase kRecords[] = {
    {"MandelbrotNormal8", 1, kRenderNormal, 8, 0, 0, 319, 199},
    {"JuliaNormal24", 5, kRenderNormal, 24, 0, 0, 319, 199},
    {"MandelbrotFast15", 1, kRenderFast, 15, 0, 0, 319, 199},
    {"NewtonFast16", 12, kRenderFast, 16, 0, 0, 319, 199, 2},
    {"MandelbrotSphere16", 1, kRenderSphere, 16, 0, 0, 319, 199},
    {"SpiderSphere8", 13, kRenderSphere, 8, 0, 0, 319, 199, 1},
    {"InvertedMandelbrot24", 1, kRenderNormal, 24, 0, 0, 319, 199, 0, 1},
    {"MovieWindow8", 1, kRenderNormal, 8, 80, 50, 240, 150, 3},
    {"OffsetFast24", 9, kRenderFast, 24, 17, 9, 300, 190, 4},
    {"OffsetSphere15", 2, kRenderSphere, 15, 30, 20, 250, 170},
};

class OwnSize : public ::testing::TestWithParam<RecordCase> {};

// In the colours a viewer shows, and in the form of the files: the
// indices and palette of the batch render's PNG for an 8-bit record.
TEST_P(OwnSize, IsTheBatchRendersPicture) {
    const FractalParams record = MakeRecord(GetParam());
    const PngPicture batch = BatchPicture(record);
    ASSERT_FALSE(batch.pixels.empty());
    const PosterShape shape{batch.width, batch.height, 1};
    EXPECT_EQ(WholePoster(record, shape), RgbOf(batch));
    const PngColours colours = PosterColours(record.bitsPerPixel, 1, PaletteOf(record));
    ASSERT_EQ(colours.indexed, batch.indexed);
    if (!batch.indexed) return;
    EXPECT_EQ(colours.palette, batch.palette);
    EXPECT_EQ(PosterBytes(record, shape, {0, shape.height}, 4, PosterRowForm::Indices), batch.pixels);
}

INSTANTIATE_TEST_SUITE_P(Records, OwnSize, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// Computed here the slow way from the k-times poster: the mean of each
// k x k block, per channel, rounded to nearest with halves up.
Bytes MeanOfBlocks(const Bytes& big, std::uint32_t width, std::uint32_t height, int k) {
    Bytes out;
    const std::uint32_t wide = width * static_cast<std::uint32_t>(k);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx)
                        sum += big[((y * k + dy) * wide + x * k + dx) * 3 + c];
                const double mean = static_cast<double>(sum) / (k * k);
                out.push_back(static_cast<std::uint8_t>(mean + 0.5));
            }
    return out;
}

TEST(Supersampling, IsTheMeanOfTheBigPoster) {
    for (const RecordCase& c : {kRecords[1], kRecords[2], kRecords[4]}) {
        const FractalParams record = MakeRecord(c);
        for (int k : {2, 3}) {
            const std::uint32_t w = 61, h = 37;
            const Bytes big = WholePoster(record, {w * k, h * k, 1});
            EXPECT_EQ(WholePoster(record, {w, h, k}), MeanOfBlocks(big, w, h, k)) << c.name << " k=" << k;
        }
    }
}

TEST(Supersampling, RoundsHalvesUp) {
    // 2 x 2 samples of one channel summing to 2 (mean 0.5) and 5 (1.25), 6 (1.5).
    Supersampler reducer(3, 2);
    const std::uint8_t top[18] = {1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0};
    const std::uint8_t bottom[18] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0};
    EXPECT_FALSE(reducer.Add(top));
    ASSERT_TRUE(reducer.Add(bottom));
    EXPECT_EQ(reducer.Row()[0], 1);  // 2 / 4 = 0.5 -> 1
    EXPECT_EQ(reducer.Row()[3], 1);  // 5 / 4 = 1.25 -> 1
    EXPECT_EQ(reducer.Row()[6], 2);  // 6 / 4 = 1.5 -> 2
}

TEST(FrameColours, GiveWhatTheScreenShows) {
    Palette palette{};
    palette[3 * 7] = 63;
    palette[3 * 7 + 1] = 32;
    palette[3 * 7 + 2] = 1;
    std::uint8_t rgb[3];
    const std::uint8_t index = 7;
    FrameColours(8, palette).ToRgb(&index, 1, rgb);
    EXPECT_EQ((Bytes{rgb, rgb + 3}), (Bytes{255, WidenDacValue(32), WidenDacValue(1)}));
    const std::uint8_t word16[2] = {0x1F, 0xF8};  // red 31, blue 31 in 5-6-5
    FrameColours(16, palette).ToRgb(word16, 1, rgb);
    EXPECT_EQ((Bytes{rgb, rgb + 3}), (Bytes{248, 0, 248}));
    const std::uint8_t word15[2] = {0xE0, 0x03};  // green 31 in 5-5-5
    FrameColours(15, palette).ToRgb(word15, 1, rgb);
    EXPECT_EQ((Bytes{rgb, rgb + 3}), (Bytes{0, 248, 0}));
    const std::uint8_t bgr[3] = {1, 2, 3};
    FrameColours(24, palette).ToRgb(bgr, 1, rgb);
    EXPECT_EQ((Bytes{rgb, rgb + 3}), (Bytes{3, 2, 1}));
}

// A stretch of rows is computed alone, and is the rows of the whole poster:
// the Fast style's stretches start inside a row of grid blocks, the
// Sphere's above and inside the disc.
TEST(PosterRows, AnyStretchIsThatStretchOfTheWhole) {
    for (const RecordCase& c : {kRecords[0], kRecords[3], kRecords[5]}) {
        const FractalParams record = MakeRecord(c);
        for (int k : {1, 2}) {
            const PosterShape shape{97, 71, k};
            const Bytes whole = WholePoster(record, shape);
            const std::size_t row = 97 * 3;
            for (RowRange rows : {RowRange{0, 1}, RowRange{3, 12}, RowRange{33, 71}, RowRange{70, 71}}) {
                const Bytes part = PosterBytes(record, shape, rows);
                EXPECT_EQ(part, Bytes(whole.begin() + rows.first * row, whole.begin() + rows.end * row))
                    << c.name << " k=" << k << " rows " << rows.first << ".." << rows.end;
            }
        }
    }
}

TEST(PosterRows, SameOnOneThreadAndMany) {
    const FractalParams record = MakeRecord(kRecords[3]);
    EXPECT_EQ(WholePoster(record, {123, 45, 2}, 1), WholePoster(record, {123, 45, 2}, 7));
}

TEST(PosterRows, ExtremeSizesGiveTheirRows) {
    const FractalParams record = MakeRecord(kRecords[0]);
    EXPECT_EQ(WholePoster(record, {1, 1, 1}).size(), 3u);
    EXPECT_EQ(WholePoster(record, {1, 5, 8}).size(), 15u);
    EXPECT_EQ(WholePoster(record, {65535, 1, 1}).size(), 65535u * 3);
    EXPECT_TRUE(WholePoster(record, {0, 5, 1}).empty());
    EXPECT_TRUE(WholePoster(record, {5, 5, 9}).empty());
}

// The means of supersampling and true colour are no palette colours.
TEST(PosterRows, IndicesOnlyForEightBitsWithoutSupersampling) {
    const FractalParams eight = MakeRecord(kRecords[0]);
    EXPECT_EQ(PosterBytes(eight, {9, 4, 1}, {0, 4}, 2, PosterRowForm::Indices).size(), 36u);
    EXPECT_TRUE(PosterBytes(eight, {9, 4, 2}, {0, 4}, 2, PosterRowForm::Indices).empty());
    EXPECT_TRUE(PosterBytes(MakeRecord(kRecords[1]), {9, 4, 1}, {0, 4}, 2, PosterRowForm::Indices).empty());
    EXPECT_FALSE(PosterColours(8, 2, PaletteOf(eight)).indexed);
    EXPECT_FALSE(PosterColours(24, 1, PaletteOf(eight)).indexed);
}

// A refused row stops the render; the Esc it took to stop the pass does not
// stop the next render on the same machine.
TEST(PosterRows, ARefusedRowStopsTheRenderAndOnlyIt) {
    const FractalParams record = MakeRecord(kRecords[2]);
    Machine machine;
    DrawOptions options;
    options.threads = 4;
    int taken = 0;
    const auto stopAt10 = [&](const std::uint8_t*) { return ++taken <= 10; };
    EXPECT_EQ(RenderPosterRows(record, PaletteOf(record), {64, 64, 1}, {0, 64}, machine, options, stopAt10), 10u);
    EXPECT_FALSE(KeyAvailable(machine));
    const auto all = [](const std::uint8_t*) { return true; };
    EXPECT_EQ(RenderPosterRows(record, PaletteOf(record), {64, 64, 1}, {0, 64}, machine, options, all), 64u);
}

}  // namespace
}  // namespace vessantor::test
