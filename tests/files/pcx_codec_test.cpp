/*
 * Saves pictures with PcxCodec, loads them again and compares pixels, palette, screen mode and
 * file bytes. A typical test paints a pattern from IndexAt or ColourAt, saves it, calls PowerCycle
 * so that nothing left on the machine can pass for a working load, and then loads. Other tests cut
 * or alter saved files, load fixtures, or limit the card's modes and the heap the codec is told
 * of, and check the error returned and what remains on disk and screen. In 256-colour modes the
 * palette index travels in the red field of PixelColour.
 */
#include "files/pcx_codec.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/pcx_format.hpp"
#include "files_test_support.hpp"

namespace vessantor {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Outside the rows divisible by 5 the sum wraps at 256: x = 63, y = 1 gives 7 x 37 + 1 = 260,
// stored as 4. Values from 0xC0 up occur too, which PCX cannot store as bare bytes because they
// look like run counts.
std::uint8_t IndexAt(int x, int y) {
    if (y % 5 == 0) return static_cast<std::uint8_t>(y);  // whole rows of one value: long runs
    return static_cast<std::uint8_t>((x / 9) * 37 + y);  // short runs through all 256 values
}

// Every seventh row has one colour with 0xC0 and 0xFF in it, bytes that need a run count in front
// even when they stand alone. In the other rows each channel changes at its own rate, so swapped
// planes would be noticed.
PixelColour ColourAt(int x, int y) {
    if (y % 7 == 0) return {0xC0, static_cast<std::uint8_t>(y), 0xFF};
    return {static_cast<std::uint8_t>(x / 3), static_cast<std::uint8_t>(y + x / 50),
            static_cast<std::uint8_t>((x ^ y) / 2)};
}

// All values stay within 0 to 63, the six bits of a VGA palette register, and each channel follows
// its own course, so mixed-up channels are caught.
Palette TestPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(i) * 3] = static_cast<std::uint8_t>(i & 63);
        palette[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>((i * 3) & 63);
        palette[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    return palette;
}

// Rows count from 1 and bits from 0, so row 7 sets bit 6. The reset comes first to drop the modes
// a profile offers by default; the card then has the listed ones and no others.
HardwareProfile ProfileWithRows(const std::vector<int>& rows) {
    HardwareProfile profile;
    profile.supportedModes.reset();
    for (const int row : rows) profile.supportedModes.set(static_cast<std::size_t>(row - 1));
    return profile;
}

class PcxCodecTest : public test::PictureTest {
protected:
    void Paint256(int width, int height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) device->PutPixel(x, y, PixelColour{IndexAt(x, y), 0, 0});
    }
    void PaintTrueColour(int width, int height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) device->PutPixel(x, y, ColourAt(x, y));
    }
    // Red, green, blue of each pixel, row after row.
    Bytes Pixels(int x1, int y1, int x2, int y2) {
        // Both corners are inclusive: 0, 0, 319, 199 gives 320 x 200 x 3 = 192000 bytes.
        Bytes pixels;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                PixelColour colour;
                device->GetPixel(x, y, colour);
                pixels.insert(pixels.end(), {colour.red, colour.green, colour.blue});
            }
        return pixels;
    }
    // A 256-colour picture 320 x 200 saved as PIC.PCX.
    void Save256Picture() {
        ASSERT_EQ(device->SetGraphMode(319, 199, 8), ErrorCode::NoError);
        Paint256(320, 200);
        device->SetPalette(TestPalette());
        ASSERT_EQ(codec.SavePcx(*device, 0, 0, 319, 199, PathOf("PIC.PCX"), 8), ErrorCode::NoError);
    }

    PcxCodec codec;
};

TEST_F(PcxCodecTest, Picture256RoundTripsWithItsPaletteAndMode) {
    Save256Picture();
    const auto saved = Pixels(0, 0, 319, 199);
    const Bytes file = ReadFileBytes(PathOf("PIC.PCX"));
    ASSERT_GT(file.size(), kPcxHeaderSize + kPcxPaletteTrailer);
    const PcxHeaderBytes headerBytes = [&] {
        PcxHeaderBytes bytes{};
        std::copy_n(file.begin(), bytes.size(), bytes.begin());
        return bytes;
    }();
    const PcxHeader header = DecodePcxHeader(headerBytes);
    EXPECT_EQ(header.xmax, 319);
    EXPECT_EQ(header.ymax, 199);
    EXPECT_EQ(header.horizontalResolution, 320);
    EXPECT_EQ(header.bytesPerPlaneLine, 320);
    EXPECT_EQ(header.planes, 1);
    const auto trailer = file.end() - static_cast<long>(kPcxPaletteTrailer);
    EXPECT_EQ(*trailer, kPcxPaletteMarker);
    const Palette palette = TestPalette();
    // The colours follow the marker byte. The file scales them from six bits to eight, so 63 is
    // stored as 252.
    for (std::size_t i = 0; i < palette.size(); ++i) ASSERT_EQ(trailer[1 + static_cast<long>(i)], palette[i] * 4) << i;

    PowerCycle();
    ASSERT_EQ(codec.LoadPcx(*device, PathOf("pic.pcx")), ErrorCode::NoError);  // any case finds it
    EXPECT_EQ(device->modeIndex(), 1);
    EXPECT_EQ(device->bits(), 8);
    EXPECT_EQ(Pixels(0, 0, 319, 199), saved);
    Palette loaded{};
    device->GetPalette(loaded);
    EXPECT_EQ(loaded, palette);
}

class PcxTrueColourDepths : public PcxCodecTest, public ::testing::WithParamInterface<int> {};

// 640 x 480 rows cross bank boundaries in every depth.
TEST_P(PcxTrueColourDepths, RoundTripsIntoTheDeepestMode) {
    const auto bits = static_cast<std::uint8_t>(GetParam());
    ASSERT_EQ(device->SetGraphMode(639, 479, bits), ErrorCode::NoError);
    PaintTrueColour(640, 480);
    // Read back from the screen and not computed with ColourAt, because 15 and 16 bit modes keep
    // fewer bits of each channel. The load in 24 bits must reproduce exactly these reduced
    // colours.
    const auto saved = Pixels(0, 0, 639, 479);
    ASSERT_EQ(codec.SavePcx(*device, 0, 0, 639, 479, PathOf("DEEP.PCX"), bits), ErrorCode::NoError);
    const Bytes file = ReadFileBytes(PathOf("DEEP.PCX"));
    ASSERT_GT(file.size(), kPcxHeaderSize);
    EXPECT_EQ(file[pcx_offset::planes], 3);

    PowerCycle();
    ASSERT_EQ(codec.LoadPcx(*device, PathOf("DEEP.PCX")), ErrorCode::NoError);
    // The file stores three colour planes for each of the saved depths, so the loaded mode follows
    // from what the card offers and not from the depth at saving.
    EXPECT_EQ(device->bits(), 24);
    EXPECT_EQ(device->modeIndex(), 17);
    EXPECT_EQ(Pixels(0, 0, 639, 479), saved);
}

INSTANTIATE_TEST_SUITE_P(Depths, PcxTrueColourDepths, ::testing::Values(24, 16, 15));

TEST_F(PcxCodecTest, RectangleIsEncodedPlaneByPlaneAndLoadedInPlace) {
    ASSERT_EQ(device->SetGraphMode(319, 199, 24), ErrorCode::NoError);
    device->PutPixel(2, 3, {1, 2, 3});
    device->PutPixel(3, 3, {1, 2, 3});
    device->PutPixel(4, 3, {0xC0, 2, 0xC0});
    for (int x = 2; x <= 4; ++x) device->PutPixel(x, 4, {9, 9, 9});
    ASSERT_EQ(codec.SavePcx(*device, 2, 3, 4, 4, PathOf("RECT.PCX"), 24), ErrorCode::NoError);

    const Bytes file = ReadFileBytes(PathOf("RECT.PCX"));
    const Bytes data(file.begin() + static_cast<long>(kPcxHeaderSize), file.end());
    // Row 3 has red 1, 1, 0xC0: a run of two (0xC2, 1), then 0xC0 as a run of one (0xC1, 0xC0).
    // Green 2, 2, 2 becomes 0xC3, 2, and blue is coded like red. In row 4 all three planes hold 9,
    // yet each gets its own run, since runs stop at the end of a plane.
    const Bytes expected{0xC2, 1, 0xC1, 0xC0, 0xC3, 2, 0xC2, 3, 0xC1, 0xC0,  // row 3: red, green, blue
                         0xC3, 9, 0xC3, 9, 0xC3, 9};                        // row 4
    EXPECT_EQ(data, expected);  // no palette block after true colour
    // Bytes 4 and 6 hold the left and top edge, bytes 12 and 14 the width 3 and height 2 of the
    // rectangle.
    EXPECT_EQ(file[4], 2);
    EXPECT_EQ(file[6], 3);
    EXPECT_EQ(file[12], 3);
    EXPECT_EQ(file[14], 2);

    PowerCycle();
    ASSERT_EQ(codec.LoadPcx(*device, PathOf("RECT.PCX")), ErrorCode::NoError);
    // Reads one pixel more on either side. Black there shows that the picture came back at column
    // 2 and is no wider than three pixels.
    EXPECT_EQ(Pixels(1, 3, 5, 3), (Bytes{0, 0, 0, 1, 2, 3, 1, 2, 3, 0xC0, 2, 0xC0, 0, 0, 0}));
    EXPECT_EQ(Pixels(2, 4, 4, 4), Bytes(9, 9));
}

// For a case that expects an error, bits is never compared, so the refused one simply has 0.
struct CardCase {
    const char* what;
    std::vector<int> rows;  // mode table rows the card offers
    ErrorCode result;
    std::uint8_t bits;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.what; }

class PcxTrueColourCards : public PcxCodecTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(PcxTrueColourCards, TakeTheDeepestModeOffered) {
    ASSERT_EQ(device->SetGraphMode(639, 479, 24), ErrorCode::NoError);
    PaintTrueColour(640, 480);
    ASSERT_EQ(codec.SavePcx(*device, 0, 0, 639, 479, PathOf("CARD.PCX"), 24), ErrorCode::NoError);
    // The picture is saved on a card with 24 bits; from here on the machine has just the modes of
    // this case.
    PowerCycle(ProfileWithRows(GetParam().rows));
    ASSERT_EQ(codec.LoadPcx(*device, PathOf("CARD.PCX")), GetParam().result);
    if (GetParam().result != ErrorCode::NoError) return;
    EXPECT_EQ(device->bits(), GetParam().bits);
    if (GetParam().bits != 8) return;
    // Without direct colour each pixel shows its blue value as palette index.
    for (const auto& [x, y] : {std::pair{0, 0}, {13, 7}, {639, 479}, {321, 200}}) {
        // Two of the points lie on rows divisible by 7, where blue is 0xFF. The others use the
        // formula: 639 xor 479 is 928, halved 464, which a byte holds as 208.
        PixelColour colour;
        device->GetPixel(x, y, colour);
        EXPECT_EQ(colour.red, ColourAt(x, y).blue) << x << "," << y;
    }
}

// The cases take modes away step by step: without row 12 the load falls from 16 to 15 bits,
// without row 7 to 256 colours, and row 1 alone cannot hold 640 x 480.
INSTANTIATE_TEST_SUITE_P(Cards, PcxTrueColourCards,
                         ::testing::Values(CardCase{"no_24", {1, 2, 7, 12}, ErrorCode::NoError, 16},
                                           CardCase{"only_15", {1, 2, 7}, ErrorCode::NoError, 15},
                                           CardCase{"only_256_colours", {1, 2, 3, 4, 5}, ErrorCode::NoError, 8},
                                           CardCase{"nothing_that_size", {1}, ErrorCode::ModeUnsupported, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PcxCodecTest, DepthsWithoutAFileFormWriteNothing) {
    ASSERT_EQ(device->SetGraphMode(319, 199, 8), ErrorCode::NoError);
    // Saving reports success here although it writes nothing, so a caller cannot take NoError as
    // proof that a file exists.
    for (const std::uint8_t bits : {0, 1, 9, 32}) {
        EXPECT_EQ(codec.SavePcx(*device, 0, 0, 319, 199, PathOf("NONE.PCX"), bits), ErrorCode::NoError);
        EXPECT_FALSE(std::filesystem::exists(PathOf("NONE.PCX"))) << int{bits};
    }
}

TEST_F(PcxCodecTest, FourBitDepthWritesA256ColourFile) {
    ASSERT_EQ(device->SetGraphMode(319, 199, 8), ErrorCode::NoError);
    ASSERT_EQ(codec.SavePcx(*device, 0, 0, 9, 9, PathOf("FOUR.PCX"), 4), ErrorCode::NoError);
    const Bytes file = ReadFileBytes(PathOf("FOUR.PCX"));
    ASSERT_GT(file.size(), kPcxHeaderSize + kPcxPaletteTrailer);
    EXPECT_EQ(file[pcx_offset::planes], 1);
    EXPECT_EQ(file[file.size() - kPcxPaletteTrailer], kPcxPaletteMarker);
}

TEST_F(PcxCodecTest, RectanglesNoModeHoldsAreRefused) {
    ASSERT_EQ(device->SetGraphMode(319, 199, 8), ErrorCode::NoError);
    struct Rect { std::uint16_t x1, y1, x2, y2; };
    // First corners in reverse order, then edges beyond the largest mode. A corner at 65535 makes
    // the width 65536, which would wrap to 0 in 16 bits and must still be refused.
    for (const Rect r : {Rect{5, 0, 4, 0}, Rect{0, 5, 0, 4}, Rect{0, 0, 1281, 0}, Rect{0, 0, 0, 1025},
                         Rect{0, 0, 65535, 65535}}) {
        EXPECT_EQ(codec.SavePcx(*device, r.x1, r.y1, r.x2, r.y2, PathOf("BAD.PCX"), 8), ErrorCode::ModeUnsupported);
        EXPECT_FALSE(std::filesystem::exists(PathOf("BAD.PCX")));
    }
}

TEST_F(PcxCodecTest, SaveReplacesTheFileOfAnyCaseAndFailsCleanly) {
    // The old file has a lower-case name and starts with 0xAA, so finding the manufacturer byte
    // under that name later proves that its content was replaced.
    WriteFileBytes(PathOf("pic.pcx"), Bytes(10, 0xAA));
    Save256Picture();
    // On a case-sensitive disk no PIC.PCX may appear beside the old file. Where case does not
    // matter both names reach one file, which equivalent accepts.
    EXPECT_FALSE(std::filesystem::exists(PathOf("PIC.PCX")) && !std::filesystem::equivalent(PathOf("PIC.PCX"), PathOf("pic.pcx")));
    EXPECT_EQ(ReadFileBytes(PathOf("pic.pcx"))[0], kPcxManufacturer);

    // A directory in the way and a directory that is missing: no file, no
    // temporary left behind.
    std::filesystem::create_directory(PathOf("TAKEN.PCX"));
    EXPECT_EQ(codec.SavePcx(*device, 0, 0, 319, 199, PathOf("TAKEN.PCX"), 8), ErrorCode::DiskError);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("TAKEN.PCX")));
    EXPECT_EQ(codec.SavePcx(*device, 0, 0, 319, 199, PathOf("NOWHERE/PIC.PCX"), 8), ErrorCode::DiskError);
    // Counting all entries finds a leftover temporary whatever its name is.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++entries;
    EXPECT_EQ(entries, 2);  // pic.pcx and TAKEN.PCX
}

TEST(PcxCodecHeap, TransferBufferSizeFollowsTheFreeHeap) {
    // The boundary is 30720 free bytes: one more gives the large buffer, exactly that many still
    // give the small one.
    EXPECT_EQ(PcxCodec([] { return std::int64_t{30721}; }).transferBufferSize(), kLargeTransferBuffer);
    EXPECT_EQ(PcxCodec([] { return std::int64_t{30720}; }).transferBufferSize(), kSmallTransferBuffer);
    EXPECT_EQ(PcxCodec().transferBufferSize(), kLargeTransferBuffer);
}

TEST_F(PcxCodecTest, TooLittleHeapTouchesNoFile) {
    Save256Picture();
    std::int64_t heap = 20000;
    // The lambda refers to the variable itself, so each assignment below changes the free memory
    // this same codec is told of.
    PcxCodec small([&] { return heap; });
    ASSERT_EQ(small.transferBufferSize(), kSmallTransferBuffer);
    heap = kSmallTransferBuffer;  // saving needs more than the buffer, loading the buffer itself
    EXPECT_EQ(small.SavePcx(*device, 0, 0, 9, 9, PathOf("HEAP.PCX"), 8), ErrorCode::OutOfMemory);
    EXPECT_FALSE(std::filesystem::exists(PathOf("HEAP.PCX")));
    EXPECT_EQ(small.LoadPcx(*device, PathOf("PIC.PCX")), ErrorCode::NoError);
    // One byte below the buffer size loading fails, and one byte above it saving works, so each
    // limit is tested from both sides.
    heap = kSmallTransferBuffer - 1;
    EXPECT_EQ(small.LoadPcx(*device, PathOf("PIC.PCX")), ErrorCode::OutOfMemory);
    heap = kSmallTransferBuffer + 1;
    EXPECT_EQ(small.SavePcx(*device, 0, 0, 9, 9, PathOf("HEAP.PCX"), 8), ErrorCode::NoError);
}

std::string Fixture(const std::string& name) { return std::string(VESSANTOR_FIXTURES) + "/pcx/" + name; }

struct BadFileCase {
    const char* file;
    ErrorCode result;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.file; }

class PcxBadFiles : public PcxCodecTest, public ::testing::WithParamInterface<BadFileCase> {};

// Header problems, and modes no card has, are reported before the screen changes.
TEST_P(PcxBadFiles, AreRefusedWithoutChangingTheMode) {
    ASSERT_EQ(device->SetGraphMode(639, 479, 16), ErrorCode::NoError);
    // Taken after the test's own mode change. The counter also reveals a load that switched modes
    // and then switched back, which the depth alone would hide.
    const auto modeSets = machine->video.modeSets;
    EXPECT_EQ(codec.LoadPcx(*device, Fixture(GetParam().file)), GetParam().result);
    EXPECT_EQ(machine->video.modeSets, modeSets);
    EXPECT_EQ(device->bits(), 16);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PcxBadFiles,
                         ::testing::Values(BadFileCase{"missing.pcx", ErrorCode::DiskError},
                                           BadFileCase{"empty.pcx", ErrorCode::DiskError},
                                           BadFileCase{"short_header.pcx", ErrorCode::DiskError},
                                           BadFileCase{"foreign_manufacturer.pcx", ErrorCode::NotOwnPcx},
                                           BadFileCase{"four_bits.pcx", ErrorCode::NotOwnPcx},
                                           BadFileCase{"inverted.pcx", ErrorCode::NotOwnPcx},
                                           BadFileCase{"four_planes.pcx", ErrorCode::ModeUnsupported},
                                           BadFileCase{"huge.pcx", ErrorCode::ModeUnsupported}),
                         [](const auto& info) {
                             // GoogleTest accepts no dots in test names, so huge.pcx is listed as
                             // huge.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST_F(PcxCodecTest, ForeignRunsAreCutAtXmaxAndBareC0IsOnePixel) {
    Palette before{};
    device->GetPalette(before);
    ASSERT_EQ(codec.LoadPcx(*device, Fixture("run_past_xmax.pcx")), ErrorCode::NoError);
    const auto index = [&](int x, int y) {
        PixelColour colour;
        device->GetPixel(x, y, colour);
        return colour.red;
    };
    // The picture ends at column 3. A run that asks for more stops there, so column 4 stays 0 and
    // row 1 begins with its own first pixel.
    EXPECT_EQ((Bytes{index(0, 0), index(1, 0), index(2, 0), index(3, 0), index(4, 0)}), (Bytes{5, 5, 5, 5, 0}));
    // 0xC0 has both run bits set but a count of 0. It is taken as one pixel of 192, and the 4
    // after it remains a pixel and does not become the value of a run.
    EXPECT_EQ((Bytes{index(0, 1), index(1, 1), index(2, 1), index(3, 1), index(4, 1)}), (Bytes{1, 2, 192, 4, 0}));
    Palette after{};
    device->GetPalette(after);
    EXPECT_EQ(after, before);  // no palette block: the loaded palette stays
}

TEST_F(PcxCodecTest, RowBeyondTheLargestModeStaysOffScreen) {
    ASSERT_EQ(codec.LoadPcx(*device, Fixture("widest_row.pcx")), ErrorCode::NoError);
    EXPECT_EQ(device->modeIndex(), 5);
    // The points are corners of the screen, with one neighbour, where pixels that spilled over a
    // row's end or past the last row would be likely to turn up.
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {1279, 1023}, {0, 1023}}) {
        PixelColour colour;
        device->GetPixel(x, y, colour);
        EXPECT_EQ(colour.red, 0) << x << "," << y;
    }
}

TEST_F(PcxCodecTest, TruncatedDataIsReportedWithTheRowsReadShown) {
    // Unlike a bad header, missing data is noticed only after the mode is set and rows are drawn,
    // so the caller gets an error together with a changed screen.
    EXPECT_EQ(codec.LoadPcx(*device, Fixture("truncated.pcx")), ErrorCode::DiskError);
    EXPECT_EQ(device->modeIndex(), 1);
    PixelColour colour;
    device->GetPixel(3, 0, colour);
    EXPECT_EQ(colour.red, 9);
    device->GetPixel(0, 1, colour);
    EXPECT_EQ(colour.red, 0);  // the row cut short is not drawn
}

TEST_F(PcxCodecTest, OwnFileCutAnywhereNeverLoadsAsComplete) {
    Save256Picture();
    const Bytes whole = ReadFileBytes(PathOf("PIC.PCX"));
    // Cutting off the palette block leaves a complete picture; any cut into
    // the picture data must be reported.
    for (const std::size_t keep : {std::size_t{128}, std::size_t{129}, whole.size() / 2,
                                   whole.size() - kPcxPaletteTrailer - 1}) {
        // The four lengths keep the header alone, the header and one byte, half the file, and all
        // the picture data except its last byte.
        WriteFileBytes(PathOf("CUT.PCX"), Bytes(whole.begin(), whole.begin() + static_cast<long>(keep)));
        EXPECT_EQ(codec.LoadPcx(*device, PathOf("CUT.PCX")), ErrorCode::DiskError) << keep;
    }
}

TEST_F(PcxCodecTest, MissingPaletteMarkerKeepsTheCurrentPalette) {
    Save256Picture();
    Bytes file = ReadFileBytes(PathOf("PIC.PCX"));
    // Only the marker is lost. The 768 colour bytes behind it stay, so a load that did not look at
    // the marker would still find a full palette.
    file[file.size() - kPcxPaletteTrailer] = 0;
    WriteFileBytes(PathOf("NOPAL.PCX"), file);
    // Otherwise the palette set by Save256Picture would still be active. It equals the one in the
    // file, so a load that wrongly applied it would go unnoticed.
    PowerCycle();
    Palette before{};
    device->GetPalette(before);
    ASSERT_EQ(codec.LoadPcx(*device, PathOf("NOPAL.PCX")), ErrorCode::NoError);
    Palette after{};
    device->GetPalette(after);
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace vessantor
