/*
 * Pins the contents of the parameter record: the defaults of a new engine, what loading the
 * defaults of a type resets, and the byte layout produced by EncodeParams. The layout is checked
 * from both sides, first from named fields to fixed offsets and then from arbitrary bytes through
 * DecodeParams and back. The catalogue of types and the integer conversions, with their results
 * for values out of range, are checked separately.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/params.hpp"
#include "engine/type_table.hpp"

namespace vessantor {
namespace {

TEST(FreshEngine, HoldsMandelbrotDefaults) {
    FractalEngine engine;
    const FractalParams& p = engine.params;
    EXPECT_EQ(p.fractalType, 1);
    EXPECT_EQ(p.maxIteration, 50);
    EXPECT_EQ(p.bailout, 4.0L);
    EXPECT_EQ(p.xmin, -2.0L);
    EXPECT_EQ(p.ymin, -1.5L);
    EXPECT_EQ(p.xmax, 1.0L);
    EXPECT_EQ(p.ymax, 1.5L);
    EXPECT_EQ(p.colorsUsed, 256);
    EXPECT_EQ(p.percentRed, 100);
    EXPECT_EQ(p.percentGreen, 75);
    EXPECT_EQ(p.percentBlue, 50);
    ParamBytes bytes = EncodeParams(p);
    // Everything past the colours is zero: window, sphere, angles, status,
    // resume position, reserved bytes.
    for (std::size_t i = param_offset::windowX1; i < kParamRecordSize; ++i) EXPECT_EQ(bytes[i], 0) << i;
    // This range runs from the special values up to the percentages, so it also covers the
    // one-byte style, resolution and inversion fields in between. Comparing bytes rather than
    // numbers would expose a negative zero.
    for (std::size_t i = param_offset::specialValues; i < param_offset::percentRed; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_TRUE(engine.context.hasCoprocessor);
}

TEST(LoadTypeDefaults, ResetsTypeFieldsAndKeepsTheRest) {
    FractalEngine engine;
    // The values set here differ from those of a fresh engine, so a field that was kept can be
    // told from one that was reset.
    engine.SetRenderStyle(1);
    engine.SetInvers(1);
    engine.SetPercents(10, 20, 30);
    engine.SetColorsUsed(77);
    engine.SetInnerColor(5);
    engine.SetWindow(1, 2, 3, 4);
    engine.params.Xwinkel = 12;
    engine.SetMaxIteration(999);
    engine.SetDrawStyle(3);
    engine.SetPosition(7, 8);

    // Special values, plane, iteration limit, draw style and resume position come from the type.
    // Style, inversion, colours, window and angles must stay as set above.
    engine.LoadTypeDefaults(5);
    const FractalParams& p = engine.params;
    EXPECT_EQ(p.fractalType, 5);
    EXPECT_EQ(p.specialValues[0], 0.325L);
    EXPECT_EQ(p.specialValues[1], -0.043L);
    EXPECT_EQ(p.specialValues[2], 0.0L);
    EXPECT_EQ(p.xmin, -2.0L);
    EXPECT_EQ(p.ymax, 2.0L);
    EXPECT_EQ(p.maxIteration, 50);
    EXPECT_EQ(p.drawStyle, 0);
    EXPECT_EQ(p.posx, 0);
    EXPECT_EQ(p.posy, 0);
    EXPECT_EQ(p.renderStyle, 1);
    EXPECT_EQ(p.invers, 1);
    EXPECT_EQ(p.percentRed, 10);
    EXPECT_EQ(p.colorsUsed, 77);
    EXPECT_EQ(p.innerColor, 5);
    EXPECT_EQ(p.windowX2, 3);
    EXPECT_EQ(p.Xwinkel, 12.0L);

    // A second load on the same engine shows that the bailout and plane of the previous type do
    // not linger.
    engine.LoadTypeDefaults(11);
    EXPECT_EQ(engine.params.bailout, 100.0L);
    EXPECT_EQ(engine.params.xmin, -3.0L);
    EXPECT_EQ(engine.params.ymax, 3.0L);
}

TEST(TypeTable, NamesAndParameterNames) {
    EXPECT_EQ(FractalTypeTable(1).name, "MANDELBROT");
    EXPECT_EQ(FractalTypeTable(18).name, "LAMBDAFUNCTION");
    for (std::uint16_t t = 1; t <= kFractalTypeCount; ++t) {
        // A name is either empty, for an unused parameter, or padded with blanks to ten
        // characters.
        for (auto name : FractalTypeTable(t).paramName) {
            EXPECT_TRUE(name.empty() || name.size() == 10) << t << " '" << name << "'";
        }
    }
    EXPECT_EQ(FractalTypeTable(7).paramName[2], "POWER     ");
    EXPECT_EQ(FractalTypeTable(16).paramName[0], "ROOT      ");
    EXPECT_FALSE(IsCatalogueType(0));
    EXPECT_FALSE(IsCatalogueType(19));
}

// A record built field by field, checked byte by byte at its offsets.
TEST(ParamRecord, GoldenBytesAtOffsets) {
    // Multi-byte fields get values whose bytes differ, so a swapped byte order or a shifted field
    // shows up in the checks below.
    FractalParams p;
    p.fractalType = 0x1234;
    p.maxIteration = 0xFFFF;
    p.bailout = 4.0L;
    p.xmin = -2.0L;
    p.specialValues[3] = 1.0L;
    p.renderStyle = 2;
    p.resolutionIndex = 5;
    p.bitsPerPixel = 24;
    p.invers = 1;
    p.drawStyle = 5;
    p.percentRed = 100;
    p.percentGreen = 75;
    p.percentBlue = 50;
    p.colorsUsed = -2;
    p.innerColor = 0xAB;
    p.windowX1 = 0x01020304;
    p.windowY2 = 1023;
    p.sphereRadius = 99;
    p.Ywinkel = 0.5L;
    p.reserved1[9] = 0xEE;
    p.drawStatus = 0x77;
    p.posx = 318;
    p.posy = -1;
    p.reserved2[0] = 0x11;
    p.reserved2[325] = 0x99;
    // The record is packed without padding: the first real starts at offset 4, straight after two
    // 16-bit fields, and the next at 14. Multi-byte integers are stored lowest byte first.
    const ParamBytes b = EncodeParams(p);
    ASSERT_EQ(b.size(), 500u);
    EXPECT_EQ(b[0], 0x34); EXPECT_EQ(b[1], 0x12);
    EXPECT_EQ(b[2], 0xFF); EXPECT_EQ(b[3], 0xFF);
    // 4.0 = significand 8000000000000000h, exponent 16383 + 2 = 4001h.
    const std::uint8_t four[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b[4 + i], four[i]) << i;
    // -2.0: exponent 4000h with the sign bit.
    EXPECT_EQ(b[14 + 7], 0x80); EXPECT_EQ(b[14 + 8], 0x00); EXPECT_EQ(b[14 + 9], 0xC0);
    EXPECT_EQ(b[84 + 7], 0x80); EXPECT_EQ(b[84 + 9], 0x3F);  // special 4 = 1.0
    EXPECT_EQ(b[94], 2); EXPECT_EQ(b[95], 5); EXPECT_EQ(b[96], 24); EXPECT_EQ(b[97], 1);
    EXPECT_EQ(b[98], 5); EXPECT_EQ(b[99], 100); EXPECT_EQ(b[100], 75); EXPECT_EQ(b[101], 50);
    // -2 is FE FF FF FF in two's complement, and its first and last bytes are checked.
    EXPECT_EQ(b[102], 0xFE); EXPECT_EQ(b[105], 0xFF);
    EXPECT_EQ(b[106], 0xAB);
    EXPECT_EQ(b[107], 0x04); EXPECT_EQ(b[110], 0x01);
    EXPECT_EQ(b[119], 0xFF); EXPECT_EQ(b[120], 0x03);
    EXPECT_EQ(b[131], 99);
    // 0.5 has exponent 16383 - 1 = 3FFEh, stored as FE 3F after the significand.
    EXPECT_EQ(b[145 + 7], 0x80); EXPECT_EQ(b[145 + 9], 0x3F); EXPECT_EQ(b[145 + 8], 0xFE);
    EXPECT_EQ(b[164], 0xEE);
    EXPECT_EQ(b[165], 0x77);
    // 318 = 256 + 62, so the low byte is 62 and the next one is 1.
    EXPECT_EQ(b[166], 318 & 0xFF); EXPECT_EQ(b[167], 1);
    EXPECT_EQ(b[170], 0xFF); EXPECT_EQ(b[173], 0xFF);
    // The second reserved block starts at 174, and its index 325 lands on 499, the last byte of
    // the record.
    EXPECT_EQ(b[174], 0x11); EXPECT_EQ(b[499], 0x99);
}

TEST(ParamRecord, ArbitraryBytesSurviveDecodeAndEncode) {
    // Any 500 bytes, NaN, unnormal and denormal reals included, come back
    // unchanged.
    ParamBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The exponent is not zero but the top bit of the significand is clear, a form that normal
    // arithmetic does not produce.
    const std::uint8_t unnormal[10] = {1, 2, 3, 4, 5, 6, 7, 0x00, 0x34, 0x12};
    // Loading this into a floating-point register and storing it again as a double would set the
    // quiet bit and turn the 80h into C0h, so decoding must keep the bytes as they are.
    const std::uint8_t signalingNan[10] = {1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    std::copy(std::begin(unnormal), std::end(unnormal), bytes.begin() + 4);
    std::copy(std::begin(signalingNan), std::end(signalingNan), bytes.begin() + 14);
    EXPECT_EQ(EncodeParams(DecodeParams(bytes)), bytes);
}

TEST(Conversions, TruncAndRoundWithDefinedFailures) {
    struct Case { Real80 in; std::int32_t trunc, round; };
    // Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4. Trunc cuts towards zero, so -2.7
    // gives -2. NaN, infinities and values beyond 32 bits give kIntegerIndefinite. So does
    // -2147483648, which means a caller cannot tell that valid input from a failure.
    const Case cases[] = {
        {2.5L, 2, 2}, {3.5L, 3, 4}, {-2.5L, -2, -2}, {-2.7L, -2, -3}, {0.0L, 0, 0},
        {2147483647.0L, 2147483647, 2147483647}, {-2147483648.0L, kIntegerIndefinite, kIntegerIndefinite},
        {2147483648.0L, kIntegerIndefinite, kIntegerIndefinite},
        {1e300L, kIntegerIndefinite, kIntegerIndefinite},
        {std::numeric_limits<Real80>::quiet_NaN(), kIntegerIndefinite, kIntegerIndefinite},
        {-std::numeric_limits<Real80>::infinity(), kIntegerIndefinite, kIntegerIndefinite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trunc(c.in), c.trunc) << static_cast<double>(c.in);
        EXPECT_EQ(Round(c.in), c.round) << static_cast<double>(c.in);
    }
    // The low bits are kept without clamping: 300 - 256 = 44, and -1 has its low eight bits set,
    // which reads as 255.
    EXPECT_EQ(Low8(300), 44);
    EXPECT_EQ(Low8(-1), 255);
    EXPECT_EQ(Low16(70000), 70000 - 65536);
}

}  // namespace
}  // namespace vessantor
