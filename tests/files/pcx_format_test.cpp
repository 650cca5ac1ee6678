/*
 * Checks PCX run-length coding and the header layout byte by byte, in both directions. When
 * writing, plane lines pass through RunLengthWriter into a sink that keeps the output, and Flush
 * must come last so that the buffered tail arrives. When reading, raw bytes go into a temporary
 * file, BlockReader pulls them through a small block, and DecodePlaneLine spreads one plane over
 * an interleaved line.
 */
#include "files/pcx_format.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vessantor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies each block, because the span only views memory the sink does not own, and notes its size
// to show where the writer flushed.
struct CollectingSink final : RunLengthSink {
    Bytes bytes;
    std::vector<std::size_t> blockSizes;
    void WriteBlock(std::span<const std::uint8_t> block) override {
        bytes.insert(bytes.end(), block.begin(), block.end());
        blockSizes.push_back(block.size());
    }
};

Bytes Encode(const std::vector<Bytes>& lines, std::size_t blockSize = 64) {
    std::vector<std::uint8_t> block(blockSize);
    CollectingSink sink;
    RunLengthWriter writer(block, sink);
    for (const auto& line : lines) writer.EncodePlaneLine(line);
    writer.Flush();
    return sink.bytes;
}

struct EncodeCase {
    const char* what;
    std::vector<Bytes> lines;
    Bytes expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.what; }

class RunLengthEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(RunLengthEncoding, WritesTheExpectedBytes) { EXPECT_EQ(Encode(GetParam().lines), GetParam().expected); }

// A byte with both top bits set is a header whose low six bits hold the count, so a run reaches 63
// at most and a lone value from C0h up needs the header C1h. 64 pixels split into 63 + 1: the
// leftover 7 goes out bare, the leftover D0h as C1 D0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthEncoding,
    ::testing::Values(
        EncodeCase{"single_BF_stays_bare", {{0xBF}}, {0xBF}},
        EncodeCase{"single_C0_gets_a_header", {{0xC0}}, {0xC1, 0xC0}},
        EncodeCase{"single_FF_gets_a_header", {{0xFF}}, {0xC1, 0xFF}},
        EncodeCase{"pair_of_low_values", {{5, 5}}, {0xC2, 5}},
        EncodeCase{"run_of_64_low", {Bytes(64, 7)}, {0xFF, 7, 7}},
        EncodeCase{"run_of_64_high", {Bytes(64, 0xD0)}, {0xFF, 0xD0, 0xC1, 0xD0}},
        EncodeCase{"run_of_126", {Bytes(126, 1)}, {0xFF, 1, 0xFF, 1}},
        EncodeCase{"mixed", {{1, 2, 2, 0xC0, 0xC0, 3}}, {1, 0xC2, 2, 0xC2, 0xC0, 3}},
        EncodeCase{"runs_stop_at_line_ends", {{9, 9}, {9, 9}}, {0xC2, 9, 0xC2, 9}},
        EncodeCase{"empty_line_writes_nothing", {{}}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RunLengthWriter, KeepsTwoBytesFreeBeforeEachRunAndLosesNothing) {
    // 3-byte block: with two bytes used a run must flush first; with one
    // used, a two-byte run still fits.
    std::vector<std::uint8_t> block(3);
    CollectingSink sink;
    RunLengthWriter writer(block, sink);
    // 1 and 2 use two of the three bytes, so C0h flushes them and leaves C1 C0; 3 then flushes
    // that pair, though it would fit by itself. The last C0h finds one byte used and completes a
    // block of three.
    writer.EncodePlaneLine(Bytes{1, 2, 0xC0, 3, 0xC0});
    writer.Flush();
    EXPECT_EQ(sink.bytes, (Bytes{1, 2, 0xC1, 0xC0, 3, 0xC1, 0xC0}));
    EXPECT_EQ(sink.blockSizes, (std::vector<std::size_t>{2, 2, 3}));
}

TEST(PcxHeader, SavedRectangleFillsEveryField) {
    const auto bytes = EncodePcxHeader(MakePcxHeader(0, 0, 319, 199, 1));
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 5);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 8);
    auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    EXPECT_EQ(word(4), 0);
    EXPECT_EQ(word(6), 0);
    EXPECT_EQ(word(8), 319);
    EXPECT_EQ(word(10), 199);
    EXPECT_EQ(word(12), 320);
    EXPECT_EQ(word(14), 200);
    for (std::size_t i = 16; i <= 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[65], 1);
    EXPECT_EQ(word(66), 320);
    EXPECT_EQ(word(68), 1);
    EXPECT_EQ(bytes[70], 57);
    EXPECT_EQ(std::string(bytes.begin() + 71, bytes.end()), std::string(kPictureSignature));
}

TEST(PcxHeader, OddWidthIsNotRoundedAndDecodesBack) {
    const PcxHeader made = MakePcxHeader(3, 4, 9, 20, 3);
    const PcxHeader back = DecodePcxHeader(EncodePcxHeader(made));
    // Both ends are inclusive: 9 - 3 + 1 = 7 and 20 - 4 + 1 = 17. Rounding up to an even length
    // would give 8.
    EXPECT_EQ(back.bytesPerPlaneLine, 7);
    EXPECT_EQ(back.horizontalResolution, 7);
    EXPECT_EQ(back.verticalResolution, 17);
    EXPECT_EQ(back.xmin, 3);
    EXPECT_EQ(back.ymax, 20);
    EXPECT_EQ(back.planes, 3);
}

// A decoder fed from a temporary file holding `data`.
struct DecodeFixture {
    explicit DecodeFixture(const Bytes& data, std::size_t blockSize = 4) : block(blockSize) {
        file.reset(std::tmpfile());
        if (!data.empty()) std::fwrite(data.data(), 1, data.size(), file.get());
        // A C stream must be repositioned between writing and reading, and reading has to start at
        // the first byte.
        std::rewind(file.get());
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
    std::vector<std::uint8_t> block;
};

TEST(DecodePlaneLine, ReadsRunsAndBareC0AsOnePixel) {
    DecodeFixture fx({0xC3, 0x11, 0xC0, 0x05, 0xC1, 0xC0});
    BlockReader reader(fx.file.get(), fx.block);
    std::vector<std::uint8_t> line(6 * 3, 0xEE);
    // C3 11 fills x = 0 to 2, the bare C0 is pixel 3, 05 is pixel 4 and C1 C0 is pixel 5. With a
    // step of 3 and an offset of 2, pixel x lands in line[3x + 2].
    ASSERT_TRUE(DecodePlaneLine(reader, 0, 5, line, 3, 2));
    const Bytes red{line[2], line[5], line[8], line[11], line[14], line[17]};
    EXPECT_EQ(red, (Bytes{0x11, 0x11, 0x11, 0xC0, 0x05, 0xC0}));
    EXPECT_EQ(line[0], 0xEE);  // other channels untouched
}

TEST(DecodePlaneLine, RunPastXmaxIsCutAndNextLineStartsAfterIt) {
    DecodeFixture fx({0xFF, 0x22, 0x07, 0x08});
    BlockReader reader(fx.file.get(), fx.block);
    std::vector<std::uint8_t> line(4, 0);
    // FFh announces 63 pixels, but x = 1 and 2 take just two; the other 61 are dropped and the
    // next call starts at 07.
    ASSERT_TRUE(DecodePlaneLine(reader, 1, 2, line, 1, 0));
    EXPECT_EQ(line, (Bytes{0, 0x22, 0x22, 0}));
    ASSERT_TRUE(DecodePlaneLine(reader, 0, 1, line, 1, 0));
    EXPECT_EQ(line, (Bytes{0x07, 0x08, 0x22, 0}));
}

TEST(DecodePlaneLine, NeverWritesOutsideTheLine) {
    // xmax beyond the buffer, as a hostile header could claim.
    DecodeFixture fx(Bytes(8, 0xFF));
    BlockReader reader(fx.file.get(), fx.block);
    std::vector<std::uint8_t> line(5, 0);
    // Four FF FF pairs give 4 * 63 = 252 pixels, enough for the 201 asked for, so the call
    // succeeds although only five are stored.
    ASSERT_TRUE(DecodePlaneLine(reader, 0, 200, line, 1, 0));
    EXPECT_EQ(line, Bytes(5, 0xFF));
}

TEST(DecodePlaneLine, DataEndingEarlyIsAnErrorThatStays) {
    for (const Bytes& data : {Bytes{}, Bytes{1, 2}, Bytes{1, 0xC5}}) {
        DecodeFixture fx(data);
        BlockReader reader(fx.file.get(), fx.block);
        std::vector<std::uint8_t> line(8, 0);
        EXPECT_FALSE(DecodePlaneLine(reader, 0, 7, line, 1, 0));
        EXPECT_TRUE(reader.failed());
        std::uint8_t byte = 0;
        EXPECT_FALSE(reader.Next(byte));
    }
}

}  // namespace
}  // namespace vessantor
