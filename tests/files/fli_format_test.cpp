// The FLI packet rules, line by line, with bytes one can state; and the
// decoders given data that lies about its sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/fli_format.hpp"

namespace vessantor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A line written as runs: {{count, value}, ...}.
Bytes Runs(std::initializer_list<std::pair<int, int>> runs) {
    Bytes line;
    for (const auto& [count, value] : runs) line.insert(line.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(value));
    return line;
}

Bytes Alternating(int count, int a, int b) {
    Bytes line;
    for (int i = 0; i < count; ++i) line.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? a : b));
    return line;
}

// The packet count, then a copy packet of up to 127 pixels per slice.
Bytes CopyPackets(const Bytes& line, bool withSkip) {
    Bytes out{0};
    for (std::size_t at = 0; at < line.size(); at += 127) {
        const std::size_t n = std::min<std::size_t>(127, line.size() - at);
        if (withSkip) out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(withSkip ? n : 256 - n));
        out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(at), line.begin() + static_cast<std::ptrdiff_t>(at + n));
        ++out[0];
    }
    return out;
}

Bytes Encoded(const Bytes& line, const Bytes* previous) {
    Bytes buffer(2048);
    ByteWriter out(buffer);
    const bool ok = previous == nullptr ? EncodeBrunLine(line, out) : EncodeDeltaLine(line, *previous, out);
    EXPECT_TRUE(ok);
    buffer.resize(out.position());
    return buffer;
}

struct BrunCase {
    std::string name;
    Bytes line;
    Bytes expected;
};

TEST(FliBrunLine, PacketRules) {
    const Bytes alternating = Alternating(130, 1, 2);
    const std::vector<BrunCase> cases = {
        {"runs, singles, runs", Runs({{3, 5}, {1, 7}, {1, 8}, {2, 9}, {1, 1}}), {4, 3, 5, 254, 7, 8, 2, 9, 255, 1}},
        {"one colour", Runs({{320, 4}}), {3, 127, 4, 127, 4, 66, 4}},
        {"two single pixels share a packet", {1, 2}, {1, 254, 1, 2}},
        {"a 128th equal pixel is a single", Runs({{128, 6}}), {2, 127, 6, 255, 6}},
        {"copy packets hold 127", alternating, CopyPackets(alternating, false)},
    };
    for (const BrunCase& c : cases) EXPECT_EQ(Encoded(c.line, nullptr), c.expected) << c.name;
}

struct DeltaCase {
    std::string name;
    Bytes line;
    Bytes previous;
    Bytes expected;
};

TEST(FliDeltaLine, PacketRules) {
    const Bytes alternating = Alternating(320, 1, 2);
    Bytes almostAlternating = alternating;
    almostAlternating[5] = 9;
    const std::vector<DeltaCase> cases = {
        {"unchanged line", Runs({{320, 3}}), Runs({{320, 3}}), {0}},
        {"only the last pixel differs: the skip does not fit a byte", Runs({{320, 3}}),
         Runs({{319, 3}, {1, 0}}), {2, 254, 1, 3, 64, 255, 3}},
        {"single pixels into one copy packet; an unchanged run's skip is dropped", {1, 2, 3, 3}, {0, 0, 3, 3},
         {1, 0, 2, 1, 2}},
        {"a fill run whose front is unchanged", Runs({{4, 7}}), Runs({{2, 7}, {2, 0}}), {1, 2, 254, 7}},
        {"a fill run whose back is unchanged", Runs({{5, 7}}), Runs({{3, 0}, {2, 7}}), {1, 0, 253, 7}},
        {"at least two pixels of a fill are written", Runs({{2, 7}}), {0, 7}, {1, 0, 254, 7}},
        {"an unchanged run that overflows the skip", Runs({{200, 1}, {100, 2}, {20, 3}}),
         Runs({{200, 1}, {100, 2}, {20, 0}}), {2, 200, 1, 2, 99, 236, 3}},
        {"a changed line of single pixels is sent whole", alternating, almostAlternating,
         CopyPackets(alternating, true)},
    };
    for (const DeltaCase& c : cases) EXPECT_EQ(Encoded(c.line, &c.previous), c.expected) << c.name;
}

TEST(FliPictureCodes, SizesOfWholePictures) {
    FliPicture picture{};
    picture.fill(17);
    Bytes buffer(kFliFrameBufferSize);
    ByteWriter brun(buffer);
    ASSERT_TRUE(EncodeBrun(picture, brun));
    EXPECT_EQ(brun.position(), 200u * 7);

    ByteWriter delta(buffer);
    ASSERT_TRUE(EncodeDelta(picture, picture, delta));
    EXPECT_EQ(delta.position(), 4u + 200);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0, 0, 200, 0}));

    // 200 lines of single pixels need more than the frame buffer holds.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 2);
    ByteWriter full(std::span<std::uint8_t>(buffer).first(kFliFrameBufferSize - kFliFirstPictureData));
    EXPECT_FALSE(EncodeBrun(picture, full));
}

TEST(FliHeader, FieldsAndZeros) {
    const FliHeaderBytes header = EncodeFliHeader(0x12345678, 51);
    const Bytes start(header.begin(), header.begin() + 18);
    EXPECT_EQ(start, (Bytes{0x78, 0x56, 0x34, 0x12, 0x11, 0xAF, 51, 0, 0x40, 1, 200, 0, 8, 0, 0, 0, 0, 0}));
    for (std::size_t i = 18; i < header.size(); ++i) EXPECT_EQ(header[i], 0) << i;
}

TEST(FliDecoders, CodesRoundTrip) {
    FliPicture first{};
    FliPicture second{};
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = static_cast<std::uint8_t>((i / 7) % 5);
        second[i] = static_cast<std::uint8_t>(i % 640 < 320 ? first[i] : (i * 31) % 7);
    }
    Bytes brun(kFliFrameBufferSize);
    Bytes delta(kFliFrameBufferSize);
    ByteWriter brunOut(brun);
    ByteWriter deltaOut(delta);
    ASSERT_TRUE(EncodeBrun(first, brunOut));
    ASSERT_TRUE(EncodeDelta(second, first, deltaOut));
    FliPicture shown{};
    ASSERT_TRUE(DecodeBrun(ByteReader(brunOut.Written()), shown));
    EXPECT_EQ(shown, first);
    ASSERT_TRUE(DecodeDelta(ByteReader(deltaOut.Written()), shown));
    EXPECT_EQ(shown, second);
}

// Data that lies about its sizes: everything stays inside the picture, and
// the line after a damaged one is untouched.
TEST(FliDecoders, DamagedDataStaysInsideTheLine) {
    FliPicture picture{};
    // Line 0: three fills of 127 (381 pixels) and a copy of 3; line 1: nothing.
    const Bytes brun = {4, 127, 1, 127, 2, 127, 3, 253, 4, 5, 6, 0};
    EXPECT_FALSE(DecodeBrun(ByteReader(brun), picture));  // data for 2 of 200 lines
    EXPECT_EQ(picture[0], 1);
    EXPECT_EQ(picture[253], 2);
    EXPECT_EQ(picture[254], 3);
    EXPECT_EQ(picture[319], 3);
    EXPECT_EQ(picture[320], 0);

    // Lines 198 .. 202: only 198 and 199 are drawn; a skip beyond the
    // line's end and a fill there change nothing.
    picture.fill(0);
    const Bytes delta = {198, 0, 5, 0, 2, 200, 2, 8, 9, 255, 0x81, 7, 1, 0, 0x81, 5};
    EXPECT_TRUE(DecodeDelta(ByteReader(delta), picture));
    EXPECT_EQ(picture[198 * 320 + 200], 8);
    EXPECT_EQ(picture[198 * 320 + 201], 9);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 7), 0);
    EXPECT_EQ(std::count(picture.begin() + 199 * 320, picture.end(), 5), 127);

    // Packet counts larger than the data: what there is is drawn.
    picture.fill(0);
    EXPECT_FALSE(DecodeBrun(ByteReader(Bytes{200, 3, 9}), picture));
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 9), 3);
    EXPECT_FALSE(DecodeDelta(ByteReader(Bytes{0, 0}), picture));
}

TEST(FliDecoders, ColourPackets) {
    Palette palette{};
    palette.fill(1);
    // Skip 10, two colours: entries 10 and 11 only.
    EXPECT_TRUE(DecodeColour(ByteReader(Bytes{1, 0, 10, 2, 1, 2, 3, 4, 5, 6}), palette));
    EXPECT_EQ(palette[29], 1);
    EXPECT_EQ(Bytes(palette.begin() + 30, palette.begin() + 36), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(palette[36], 1);
    // The index wraps at 256: skip 255, two colours set entries 255 and 0.
    EXPECT_TRUE(DecodeColour(ByteReader(Bytes{1, 0, 255, 2, 7, 7, 7, 8, 8, 8}), palette));
    EXPECT_EQ(palette[765], 7);
    EXPECT_EQ(palette[0], 8);
    // A count of 0 is all 256 from entry 0, whatever the skip.
    Bytes all{1, 0, 40, 0};
    all.resize(4 + 768, 9);
    EXPECT_TRUE(DecodeColour(ByteReader(all), palette));
    EXPECT_EQ(std::count(palette.begin(), palette.end(), 9), 768);
    // More colours than the data holds: the packet is not taken.
    EXPECT_FALSE(DecodeColour(ByteReader(Bytes{1, 0, 0, 5, 1, 2, 3}), palette));
    EXPECT_EQ(palette[0], 9);
}

}  // namespace
}  // namespace vessantor
