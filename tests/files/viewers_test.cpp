// The pictures we write must open in ordinary viewers, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/pcx_codec.hpp"
#include "files/png_writer.hpp"
#include "files_test_support.hpp"

namespace vessantor {
namespace {

using test::Bytes;

// Paints the screen, saves it and compares what ImageMagick and Pillow decode with the pixels read
// back from the device. The expected bytes come from GetPixel and not from the painting formulas,
// so colour bits that a 15- or 16-bit mode drops do not count as differences.
class ViewersTest : public test::PictureTest {
protected:
    // Odd widths: the line length is not rounded up, and viewers must cope.
    static constexpr int kWidth256 = 319;
    static constexpr int kHeight256 = 200;
    static constexpr int kWidthTrue = 639;
    static constexpr int kHeightTrue = 480;

    void Paint256() {
        ASSERT_EQ(device->SetGraphMode(319, 199, 8), ErrorCode::NoError);
        // Red holds the index's low six bits and green its upper six, so no two entries are alike:
        // 1 and 65 share red 1 but have green 0 and 16.
        for (int i = 0; i < 256; ++i)
            device->SetDacColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i & 63),
                                 static_cast<std::uint8_t>((i >> 2) & 63), static_cast<std::uint8_t>(63 - (i & 63)));
        // Every fourth row is one long run of C0h, the lowest value that cannot be written bare;
        // in the other rows neighbours differ, so there are no runs.
        for (int y = 0; y < kHeight256; ++y)
            for (int x = 0; x < kWidth256; ++x)
                device->PutPixel(x, y, {static_cast<std::uint8_t>(y % 4 == 0 ? 0xC0 : x + 3 * y), 0, 0});
    }
    void PaintTrueColour(std::uint8_t bits) {
        ASSERT_EQ(device->SetGraphMode(639, 479, bits), ErrorCode::NoError);
        for (int y = 0; y < kHeightTrue; ++y)
            for (int x = 0; x < kWidthTrue; ++x)
                device->PutPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 2 + x / 40),
                                        static_cast<std::uint8_t>(y % 3 == 0 ? 0xFF : x ^ y)});
    }
    // What the screen shows, 8 bits a colour; `dacWiden` turns a 6-bit DAC
    // value into the 8-bit value the file holds.
    Bytes ExpectedRgb(int width, int height, std::uint8_t (*dacWiden)(std::uint8_t)) {
        Bytes rgb;
        Palette palette{};
        device->GetPalette(palette);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                PixelColour colour;
                device->GetPixel(x, y, colour);
                // At 8 bits the red field carries the palette index, and the palette has three
                // bytes an entry: index 65 starts at 195. Deeper modes do not use dacWiden.
                if (device->bits() == 8) {
                    const std::size_t at = std::size_t{colour.red} * 3;
                    rgb.insert(rgb.end(), {dacWiden(palette[at]), dacWiden(palette[at + 1]), dacWiden(palette[at + 2])});
                } else {
                    rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
                }
            }
        return rgb;
    }
    // A failed ASSERT_TRUE leaves just this helper; the calling test goes on.
    void ExpectViewersSee(const std::string& file, const Bytes& expected) {
        bool ok = false;
        const Bytes magick = test::RgbWithImageMagick(PathOf(file), ok);
        ASSERT_TRUE(ok) << test::kImageMagick << " could not read " << file << " (run make deps)";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both buffers, 191400 bytes
        // each for the 256-colour picture.
        EXPECT_TRUE(magick == expected) << "ImageMagick differs: " << magick.size() << " bytes for " << expected.size();
        const Bytes pillow = test::RgbWithPillow(PathOf(file), ok);
        ASSERT_TRUE(ok) << test::kPython << " with PIL could not read " << file << " (run make deps)";
        EXPECT_TRUE(pillow == expected) << "Pillow differs: " << pillow.size() << " bytes for " << expected.size();
    }

    PcxCodec codec;
};

// The PCX palette is expected to hold the DAC value times four, so full brightness 63 becomes 252
// and not the 255 that Widen gives for PNG.
std::uint8_t TimesFour(std::uint8_t value) { return static_cast<std::uint8_t>(value * 4); }

TEST_F(ViewersTest, Open256ColourPcx) {
    Paint256();
    ASSERT_EQ(codec.SavePcx(*device, 0, 0, kWidth256 - 1, kHeight256 - 1, PathOf("V256.PCX"), 8), ErrorCode::NoError);
    ExpectViewersSee("V256.PCX", ExpectedRgb(kWidth256, kHeight256, TimesFour));
}

TEST_F(ViewersTest, OpenTrueColourPcxFromEveryDepth) {
    for (const std::uint8_t bits : {24, 16, 15}) {
        // int{bits} makes the trace show a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(int{bits});
        PaintTrueColour(bits);
        ASSERT_EQ(codec.SavePcx(*device, 0, 0, kWidthTrue - 1, kHeightTrue - 1, PathOf("VTRUE.PCX"), bits),
                  ErrorCode::NoError);
        ExpectViewersSee("VTRUE.PCX", ExpectedRgb(kWidthTrue, kHeightTrue, TimesFour));
    }
}

std::uint8_t Widen(std::uint8_t value) { return WidenDacValue(value); }

// 256 colours as palette indices (colour type 3), true colour as RGB (2).
TEST_F(ViewersTest, OpenPngOf256ColoursAndTrueColour) {
    // 8 signature bytes, 4 of length, 4 of chunk type, 4 each for width and height and 1 for bit
    // depth put the colour type at offset 25.
    constexpr std::size_t kColourTypeAt = 25;  // in IHDR, after the signature
    Paint256();
    ASSERT_EQ(SavePng(*device, PathOf("V256.PNG"), 0, 0, kWidth256 - 1, kHeight256 - 1), ErrorCode::NoError);
    ExpectViewersSee("V256.PNG", ExpectedRgb(kWidth256, kHeight256, Widen));
    EXPECT_EQ(test::ReadFileBytes(PathOf("V256.PNG")).at(kColourTypeAt), 3);

    PaintTrueColour(24);
    ASSERT_EQ(SavePng(*device, PathOf("VTRUE.PNG"), 0, 0, kWidthTrue - 1, kHeightTrue - 1), ErrorCode::NoError);
    ExpectViewersSee("VTRUE.PNG", ExpectedRgb(kWidthTrue, kHeightTrue, Widen));
    EXPECT_EQ(test::ReadFileBytes(PathOf("VTRUE.PNG")).at(kColourTypeAt), 2);
}

TEST(WidenDacValue, SpansTheFullEightBits) {
    EXPECT_EQ(WidenDacValue(0), 0);
    EXPECT_EQ(WidenDacValue(63), 255);
    // Agrees with 32 * 4 = 128 plus the value's two top bits, 32 >> 4 = 2.
    EXPECT_EQ(WidenDacValue(32), 130);
    EXPECT_EQ(WidenDacValue(64 + 1), WidenDacValue(1));  // only the DAC's 6 bits count
}

TEST_F(ViewersTest, PngRefusesEmptyPicturesAndReportsWriteFailures) {
    EXPECT_EQ(SavePng(PathOf("E.PNG"), PngPicture{}), ErrorCode::ModeUnsupported);
    // 2 x 2 pixels need 12 bytes, so 11 is one short.
    EXPECT_EQ(SavePng(PathOf("E.PNG"), PngPicture{2, 2, Bytes(11)}), ErrorCode::ModeUnsupported);
    EXPECT_EQ(SavePng(*device, PathOf("E.PNG"), 5, 0, 4, 0), ErrorCode::ModeUnsupported);
    // The width here would be 2^32, which a 32-bit integer cannot hold.
    EXPECT_EQ(SavePng(*device, PathOf("E.PNG"), INT32_MIN, 0, INT32_MAX, 0), ErrorCode::ModeUnsupported);
    // Must stand after the refusals: none of them may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(PathOf("E.PNG")));
    EXPECT_EQ(SavePng(PathOf("NOWHERE/E.PNG"), PngPicture{1, 1, Bytes(3)}), ErrorCode::DiskError);
}

}  // namespace
}  // namespace vessantor
