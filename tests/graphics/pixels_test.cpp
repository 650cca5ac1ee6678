/*
 * Compares what the pixel and row writers leave in simulated display memory with offsets and bytes
 * worked out by hand, or with the same picture drawn pixel by pixel. The device sees that memory
 * through a 64 KB window, so many cases sit on a bank boundary, where a row or even a single
 * 24-bit pixel has to be split. Counters in the machine show how often the window moved and
 * whether a write was noticed. Other cases pass coordinates far outside the mode and expect memory
 * to stay as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

// A machine with a mode already set. The machine is declared before the device, which refers to it
// for its whole life.
struct Screen {
    Machine machine;
    GraphicsDevice device{machine};
    Screen(std::uint16_t width, std::uint16_t height, std::uint8_t bits) {
        // EXPECT rather than ASSERT, because a failing ASSERT returns from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(device.SetGraphMode(width, height, bits), ErrorCode::NoError);
    }
    // Offsets count from the start of display memory and do not depend on the bank the window
    // shows.
    std::uint8_t At(std::size_t offset) const { return machine.video.memory[offset]; }
    // The total since the machine was made, including the call made while setting a VESA mode, so
    // tests compare it with an earlier reading.
    std::uint64_t Calls() const { return machine.video.windowCalls; }
};

// The first pixel of the mode whose first byte has the given window address.
bool FindPixelAt(const GraphicsDevice& d, std::uint16_t width, std::uint16_t height, std::uint32_t address,
                 std::int32_t& x, std::int32_t& y) {
    // The loops count in the caller's variables, so on success x and y already name the pixel.
    // Three bytes per pixel are assumed, so this works for 24-bit modes alone.
    for (y = 0; y < height; ++y)
        for (x = 0; x < width; ++x)
            if ((static_cast<std::uint32_t>(y) * d.bytesPerLine() + 3u * x) % 65536 == address) return true;
    return false;
}

TEST(Pixels, TrueColourPixelAtFFFFhStraddlesAfterBlue) {
    Screen s(640, 480, 24);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(FindPixelAt(s.device, 640, 480, 0xFFFF, x, y));
    // Row 34 starts at byte 65280, and pixel 85 lies 255 bytes further on, at 65535. Its blue is
    // the last byte of bank 0, and green and red open bank 1.
    const std::uint32_t offset = y * 1920u + 3u * x;
    s.device.PutPixel(x, y, {30, 20, 10});
    EXPECT_EQ(s.At(offset), 10);  // blue in the old bank
    EXPECT_EQ(s.At(offset + 1), 20);
    EXPECT_EQ(s.At(offset + 2), 30);
    EXPECT_EQ(s.device.bankWindow().bank, (offset >> 16) + 1);
    EXPECT_EQ(s.machine.video.windowPosition[0], s.device.bankWindow().bank);
    EXPECT_EQ(s.At((offset + 1) & ~0xFFFFu), 20);  // not wrapped into the old bank's start
    // Byte 0 is where green would land if the 16-bit window address wrapped without a bank change.
    EXPECT_EQ(s.At(offset & ~0xFFFFu), 0);
    PixelColour c;
    // The write left the window on bank 1. Going back to bank 0 makes the read start there and
    // cross the boundary by itself.
    s.device.SetBank(0);
    s.device.GetPixel(x, y, c);
    EXPECT_EQ(c.red, 30);
    EXPECT_EQ(c.green, 20);
    EXPECT_EQ(c.blue, 10);
}

TEST(Pixels, TrueColourPixelAtFFFEhStraddlesAfterGreen) {
    Screen s(1024, 768, 24);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(FindPixelAt(s.device, 1024, 768, 0xFFFE, x, y));
    // The first such pixel is x = 682 in row 42, offset 131070: blue and green end bank 1, and red
    // starts bank 2.
    const std::uint32_t offset = y * 3072u + 3u * x;
    const std::uint64_t before = s.Calls();
    s.device.PutPixel(x, y, {3, 2, 1});
    EXPECT_EQ(s.At(offset), 1);
    EXPECT_EQ(s.At(offset + 1), 2);
    EXPECT_EQ(s.At(offset + 2), 3);
    EXPECT_EQ(s.device.bankWindow().bank, (offset + 2) >> 16);
    EXPECT_EQ(s.Calls() - before, 2u);  // to the pixel's bank, then the next
}

TEST(Pixels, DirectColourWordsAndTheirReading) {
    struct Case { std::uint8_t bits; PixelColour in; std::uint16_t word; PixelColour out; };
    // At 16 bits the word holds 5, 6 and 5 bits with red on top, at 15 bits 5 each. Reading shifts
    // them back and leaves the lost low bits 0: 255 becomes 31 and returns as 248, while a 6-bit
    // green returns as 252. Components of 7, 3 and 7 lie below the lowest kept bit and vanish.
    const Case cases[] = {
        {16, {255, 255, 255}, 0xFFFF, {248, 252, 248}}, {15, {255, 255, 255}, 0x7FFF, {248, 248, 248}},
        {16, {255, 0, 0}, 0xF800, {248, 0, 0}},         {15, {255, 0, 0}, 0x7C00, {248, 0, 0}},
        {16, {0, 4, 0}, 0x0020, {0, 4, 0}},             {15, {0, 0, 8}, 0x0001, {0, 0, 8}},
        {16, {7, 3, 7}, 0x0000, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Screen s(320, 200, c.bits);
        s.device.PutPixel(5, 1, c.in);
        // One row of 320 two-byte pixels, then five pixels.
        const std::size_t at = 640 + 10;
        // The low byte of the word comes first in memory.
        EXPECT_EQ(s.At(at) | (s.At(at + 1) << 8), c.word);
        // Starting from 1 shows that components of 0 are really stored by the read.
        PixelColour got{1, 1, 1};
        s.device.GetPixel(5, 1, got);
        EXPECT_EQ(got.red, c.out.red);
        EXPECT_EQ(got.green, c.out.green);
        EXPECT_EQ(got.blue, c.out.blue);
    }
}

TEST(Pixels, PaletteModesUseOnlyByteZero) {
    Screen s(320, 200, 8);
    s.device.PutPixel(319, 199, {77, 1, 2});
    EXPECT_EQ(s.At(199 * 320 + 319), 77);
    EXPECT_EQ(s.At(199 * 320 + 319 + 1), 0);
    // GetPixel replaces red, which carries the palette index, and must leave these two values
    // alone.
    PixelColour c{0, 11, 12};
    s.device.GetPixel(319, 199, c);
    EXPECT_EQ(c.red, 77);
    EXPECT_EQ(c.green, 11);
    EXPECT_EQ(c.blue, 12);
}

TEST(Pixels, SameBankMeansNoBankCall) {
    Screen s(1280, 1024, 8);
    const std::uint64_t before = s.Calls();
    s.device.PutPixel(100, 900, {1, 0, 0});
    s.device.PutPixel(100, 900, {2, 0, 0});
    s.device.PutPixel(101, 900, {3, 0, 0});
    // The first pixel moves the window from bank 0 to bank 17, since byte 1152100 divided by 65536
    // is 17. The other two find it already there.
    EXPECT_EQ(s.Calls() - before, 1u);
    EXPECT_EQ(s.device.bankWindow().position, (900 * 1280 + 100) >> 16);
}

TEST(Pixels, GranularityScalesTheWindowPosition) {
    HardwareProfile p;
    p.windowGranularityKB = 4;
    Machine m(p);
    GraphicsDevice device(m);
    ASSERT_EQ(device.SetGraphMode(1024, 768, 8), ErrorCode::NoError);
    device.PutPixel(0, 767, {5, 0, 0});
    EXPECT_EQ(device.bankWindow().bank, (767 * 1024) >> 16);
    // A 64 KB bank is 16 steps of 4 KB, so bank 11 is selected with position 176.
    EXPECT_EQ(device.bankWindow().position, device.bankWindow().bank * 16);
    EXPECT_EQ(m.video.memory[767 * 1024], 5);
}

TEST(Pixels, PaletteRowAcrossABankIsWrittenWhole) {
    Screen s(640, 480, 8);
    ScanLine line;
    // In a palette mode PutLine takes the index from blue, the first byte of a scan line pixel,
    // whereas PutPixel takes it from red.
    for (int x = 0; x < 640; ++x) line[x].blue = static_cast<std::uint8_t>(x * 7 + 1);
    const std::int32_t y = 102;  // bytes 65280 .. 65919: the boundary after 256 pixels
    const std::uint64_t before = s.Calls();
    s.device.PutLine(y, 0, 639, line);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(s.At(y * 640 + x), line[x].blue) << x;
    EXPECT_EQ(s.At(y * 640 + 640), 0);
    // The window is on bank 0 after the mode is set, so crossing into bank 1 is the one move
    // needed.
    EXPECT_EQ(s.Calls() - before, 1u);
    EXPECT_EQ(s.device.bankWindow().bank, 1);
}

TEST(Pixels, RowsPackEveryDepth) {
    for (std::uint8_t bits : {8, 15, 16, 24}) {
        Screen s(640, 480, bits);
        ScanLine line;
        // Scan line pixels are filled in the order blue, green, red, the reverse of PixelColour,
        // which is why the comparison below names its fields.
        for (int x = 0; x < 640; ++x) line[x] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x * 3),
                                                 static_cast<std::uint8_t>(255 - x)};
        for (std::int32_t y = 0; y < 480; ++y) s.device.PutLine(y, 0, 639, line);
        Screen p(640, 480, bits);  // the same picture pixel by pixel
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640; ++x)
                p.device.PutPixel(x, y, bits == 8 ? PixelColour{line[x].blue, 0, 0}  // byte 0 is the index
                                                  : PixelColour{line[x].red, line[x].green, line[x].blue});
        ASSERT_TRUE(s.machine.video.memory == p.machine.video.memory) << int{bits};
    }
}

TEST(Pixels, TrueColourRowEndingInAStraddlingPixelKeepsItsLastBytes) {
    Screen s(640, 480, 24);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(FindPixelAt(s.device, 640, 480, 0xFFFF, x, y));
    ScanLine line;
    // Stored as blue, green, red, so the bytes appear in memory in this same order.
    for (int i = 0; i <= x; ++i) line[i] = {1, 2, 3};
    s.device.PutLine(y, 0, x, line);  // starts and ends in one bank, last pixel crosses
    const std::uint32_t offset = y * 1920u + 3u * x;
    EXPECT_EQ(s.At(offset), 1);
    EXPECT_EQ(s.At(offset + 1), 2);
    EXPECT_EQ(s.At(offset + 2), 3);
    // Bytes 0 and 1 are where green and red would go if the last pixel wrapped inside bank 0.
    EXPECT_EQ(s.At(0), 0);
    EXPECT_EQ(s.At(1), 0);
}

TEST(Pixels, RawRowsRoundTripInEveryDepth) {
    for (std::uint8_t bits : {8, 15, 16, 24}) {
        Screen s(800, 600, bits);
        // Row 81 crosses a bank boundary in each of these depths: at 8 bits it covers bytes 64800
        // to 65599, at 24 bits 194400 to 196799. Row 599 lies within one bank, so the copy cannot
        // rely on equal splits.
        for (std::int32_t x = 0; x < 800; ++x)
            s.device.PutPixel(x, 81, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 2), 200});
        RawLine line;
        s.device.GetRawLine(81, 0, 799, line);
        // GetRawLine records the depth in the line, and PutRawLine depends on it for the pixel
        // size.
        EXPECT_EQ(line.bits, bits);
        s.device.PutRawLine(599, 0, 799, line);
        const int size = BytesPerPixel(bits);
        const std::uint32_t bpl = s.device.bytesPerLine();
        EXPECT_EQ(std::memcmp(&s.machine.video.memory[81 * bpl], &s.machine.video.memory[599 * bpl], 800 * size), 0);
        EXPECT_EQ(std::memcmp(line.data.data(), &s.machine.video.memory[81 * bpl], 800 * size), 0);
    }
}

TEST(Pixels, RawRowTakesPixelSizeFromTheLine) {
    Screen s(320, 200, 8);
    RawLine line;
    line.bits = 16;
    // Setting the lowest bit keeps each byte nonzero, so a byte that was not written shows.
    for (int i = 0; i < 640; ++i) line.data[i] = static_cast<std::uint8_t>(i | 1);
    s.device.PutRawLine(3, 10, 500, line);  // clipped to the 160 words the row holds
    // Pixel 10 of two bytes starts at byte 20 of both the line and the row.
    EXPECT_EQ(s.At(3 * 320 + 20), line.data[20]);
    EXPECT_EQ(s.At(3 * 320 + 319), line.data[319]);
    EXPECT_EQ(s.At(4 * 320), 0);
}

TEST(Pixels, OutOfRangeCoordinatesTouchNothing) {
    for (std::uint8_t bits : {8, 15, 16, 24}) {
        Screen s(1280, 1024, bits);
        const ZeroedBytes before = s.machine.video.memory;
        struct XY { std::int32_t x, y; };
        // Several of these would hit real memory if just the final offset were checked: x = -1 in
        // row 1 is the end of row 0, and 0x55555556 times 3 wraps to 2 in 32 bits.
        for (const XY p : {XY{-1, 0}, XY{0, -1}, XY{1280, 0}, XY{0, 1024}, XY{INT32_MIN, INT32_MIN},
                           XY{INT32_MAX, INT32_MAX}, XY{-1, 1}, XY{0x55555556, 0}, XY{1 << 30, 3}}) {
            s.device.PutPixel(p.x, p.y, {255, 255, 255});
            // A read outside the mode gives 0 instead of leaving the old value. In 8-bit modes
            // that goes for red alone, since green and blue are not touched there.
            PixelColour c{9, 9, 9};
            s.device.GetPixel(p.x, p.y, c);
            EXPECT_EQ(c.red, 0);
            if (bits != 8) {
                EXPECT_EQ(c.green | c.blue, 0);
            }
        }
        ScanLine line;
        line[0] = {1, 1, 1};
        s.device.PutLine(-1, 0, 10, line);
        s.device.PutLine(1024, 0, 10, line);
        s.device.PutLine(INT32_MAX, INT32_MIN, INT32_MAX, line);
        // The first x lies beyond the last, so the row is empty.
        s.device.PutLine(5, 20, 10, line);
        RawLine raw;
        raw.bits = bits;
        s.device.PutRawLine(INT32_MIN, 0, 1280, raw);
        s.device.PutRawLine(2000, 0, 1280, raw);
        EXPECT_TRUE(s.machine.video.memory == before) << int{bits};
    }
}

TEST(Pixels, RowsAreClippedToTheMode) {
    Screen s(320, 200, 8);
    ScanLine line;
    for (int x = 0; x < kScanLinePixels; ++x) line[x].blue = 5;
    // The line is indexed by screen position, so clipping at the left does not shift it: pixel 0
    // still comes from line[0].
    s.device.PutLine(0, -100, 5000, line);
    EXPECT_EQ(s.At(0), 5);
    EXPECT_EQ(s.At(319), 5);
    EXPECT_EQ(s.At(320), 0);  // the next row stays as it was
    RawLine raw;
    raw.data.fill(0xEE);
    s.device.GetRawLine(0, -50, 400, raw);
    EXPECT_EQ(raw.data[319], 5);
    EXPECT_EQ(raw.data[320], 0);  // outside the mode reads as 0
    EXPECT_EQ(raw.data[400], 0);
    // The request ended at 400, and what lies after it in the caller's line is kept.
    EXPECT_EQ(raw.data[401], 0xEE);
    // There is no value to check here; the clipping has to keep the fill inside the array.
    s.device.GetRawLine(0, 0, INT32_MAX, raw);  // never beyond the line's 1281 pixels
}

TEST(Pixels, NothingIsDrawnBeforeAModeOrInTextMode) {
    Machine m;
    GraphicsDevice device(m);
    const ZeroedBytes before = m.video.memory;
    device.PutPixel(0, 0, {1, 1, 1});
    ASSERT_EQ(device.SetGraphMode(320, 200, 8), ErrorCode::NoError);
    // Mode 0x03 is a text mode, so the size and depth of the earlier graphics mode must no longer
    // lead to a write.
    device.SetBiosMode(0x03);
    device.PutPixel(0, 0, {1, 1, 1});
    EXPECT_TRUE(m.video.memory == before);
}

// A colour that differs from pixel to pixel in every byte.
PixelColour Varied(std::int64_t i) {
    // The multipliers are odd, so each component runs through all 256 values before it repeats.
    // Index 0 gives 11, 5, 200 and index 1 gives 48, 96, 253.
    return {static_cast<std::uint8_t>(i * 37 + 11), static_cast<std::uint8_t>(i * 91 + 5),
            static_cast<std::uint8_t>(i * 53 + 200)};
}

// A run may start left of the screen and its count may be zero, negative or far too long. Sorting
// that out is the job of the writers under test.
struct RowRun {
    std::int32_t y, x1, count;
};

// Runs that start, end and cross at the bank boundaries of the mode (the
// straddling 24-bit pixels at FFFEh and FFFFh among them), and runs that
// reach past the mode on every side.
std::vector<RowRun> RunsToTry(const GraphicsDevice& d, std::int32_t width, std::int32_t height) {
    const std::int32_t size = BytesPerPixel(d.bits());
    // The long runs test the arithmetic: INT32_MAX pixels from INT32_MAX - 3 end beyond 32 bits,
    // and as many from INT32_MIN end at x = -2, left of the screen.
    std::vector<RowRun> runs{{0, 0, width}, {height - 1, width - 3, 3}, {7, -5, 20}, {8, width - 7, 20},
                             {9, -3, width + 9}, {-1, 0, 10}, {height, 0, 10}, {3, 10, 0}, {3, 10, -4},
                             {4, INT32_MAX - 3, INT32_MAX}, {5, INT32_MIN, INT32_MAX}, {6, width, 5}};
    int found = 0;
    // Three rows that touch a boundary are enough, since each adds five runs and memory is
    // compared in full after each run.
    for (std::int32_t y = 0; y < height && found < 3; ++y) {
        const std::uint32_t row = static_cast<std::uint32_t>(y) * d.bytesPerLine();
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t first = row + static_cast<std::uint32_t>(x * size);
            const std::uint32_t last = first + static_cast<std::uint32_t>(size) - 1;
            // Skips a pixel that lies in one bank and does not end it. At 640 x 480 and 8 bits the
            // first one kept is x = 255 in row 102, whose next byte is 65536.
            if ((first >> 16) == (last >> 16) && ((first + size) & 0xFFFF) != 0) continue;
            // pixel x crosses a boundary or is the last before one
            runs.push_back({y, 0, width});
            // The pixel alone, then a run ending on it, one starting just after it, and one
            // reaching across it.
            runs.push_back({y, x, 1});
            runs.push_back({y, x - 4, 5});
            runs.push_back({y, x + 1, 6});
            runs.push_back({y, x - 2, 7});
            ++found;
            break;
        }
    }
    return runs;
}

TEST(Pixels, RowWritersLeaveTheBytesOfPixelByPixelWrites) {
    struct Mode { std::int32_t width, height; };
    for (std::uint8_t bits : {8, 15, 16, 24})
        for (const Mode mode : {Mode{640, 480}, Mode{1024, 768}}) {
            // The same runs go to three screens, pixel by pixel, as colours and as ready frame
            // bytes. They are not cleared between runs, so a difference would stay visible.
            Screen single(mode.width, mode.height, bits), rows(mode.width, mode.height, bits),
                frames(mode.width, mode.height, bits);
            const int size = BytesPerPixel(bits);
            std::int64_t seed = 0;
            for (const RowRun run : RunsToTry(single.device, mode.width, mode.height)) {
                // Bounds the buffers for runs of INT32_MAX pixels. Twice the width covers the
                // longest run here that shows on the screen, width + 9.
                const std::int32_t n = std::max(0, std::min(run.count, 2 * mode.width));
                std::vector<PixelColour> pixels(static_cast<std::size_t>(n));
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * size);
                for (std::int32_t i = 0; i < n; ++i) {
                    // The seed runs on from one run to the next, so a row drawn again gets new
                    // colours and a skipped write cannot hide behind old ones.
                    pixels[i] = Varied(seed++);
                    StoreFrameBytes(&bytes[static_cast<std::size_t>(i) * size], FrameBytesOf(bits, pixels[i]), size);
                }
                for (std::int64_t i = 0; i < n; ++i) {
                    // Added in 64 bits, because x1 near INT32_MAX plus i passes the 32-bit range.
                    // Positions that do not fit are skipped below, as no pixel lies there.
                    const std::int64_t x = std::int64_t{run.x1} + i;
                    if (x == static_cast<std::int32_t>(x)) single.device.PutPixel(static_cast<std::int32_t>(x), run.y, pixels[i]);
                }
                // Counts beyond the pixels handed over are fine as long as the
                // mode ends first.
                const std::int32_t count = run.x1 > mode.width || run.x1 + std::int64_t{run.count} <= 2 * mode.width
                                               ? run.count
                                               : n;
                rows.device.PutPixelRow(run.y, run.x1, count, pixels.data());
                frames.device.PutFrameRow(run.y, run.x1, count, bytes.data());
                const std::string what = "bits " + std::to_string(bits) + " mode " + std::to_string(mode.width) +
                                         " run " + std::to_string(run.y) + "," + std::to_string(run.x1) + "," +
                                         std::to_string(run.count);
                ASSERT_TRUE(single.machine.video.memory == rows.machine.video.memory) << what;
                ASSERT_TRUE(single.machine.video.memory == frames.machine.video.memory) << what;
                // The final bank has to agree too: a row writer that moves on after filling a bank
                // exactly, with nothing left to write, would differ here.
                EXPECT_EQ(single.device.bankWindow().bank, rows.device.bankWindow().bank) << what;
                EXPECT_EQ(single.device.bankWindow().bank, frames.device.bankWindow().bank) << what;
            }
        }
}

TEST(Pixels, RowWriterMovesABankAtATime) {
    Screen s(1280, 1024, 24);
    std::vector<PixelColour> row(1280, PixelColour{1, 2, 3});
    // Starting on a bank the row does not use makes the move to bank 0 count, so two calls are
    // expected: 5 to 0, then 0 to 1.
    s.device.SetBank(5);
    const std::uint64_t before = s.Calls();
    s.device.PutPixelRow(17, 0, 1280, row.data());  // bytes 65280 .. 69119: banks 0 and 1
    EXPECT_EQ(s.Calls() - before, 2u);
    EXPECT_EQ(s.device.bankWindow().bank, 1);
    EXPECT_EQ(s.At(65535), 3);  // the pixel at FFFFh: blue before the boundary, green and red after
    EXPECT_EQ(s.At(65536), 2);
    EXPECT_EQ(s.At(65537), 1);
}

// The window tells a drawing or colour cycling from a program that only
// waits by the writes it counts: a writer that did not count would make the
// window sleep between the rows or steps it writes.
TEST(Pixels, EveryWriterCountsForTheWindow) {
    struct Writer {
        const char* what;
        // The depth that leads the call down the intended path; the test loop sets the mode with
        // it.
        std::uint8_t bits;
        std::function<void(GraphicsDevice&)> write;
    };
    const std::vector<Writer> writers = {
        {"PutPixel", 8, [](GraphicsDevice& d) { d.PutPixel(3, 4, {9, 0, 0}); }},
        {"PutPixel straddling a bank", 24,
         [](GraphicsDevice& d) {
             std::int32_t x = 0, y = 0;
             // The size must match the screen built in the loop below. A failing ASSERT leaves
             // just this lambda, and the writer then fails the count as well.
             ASSERT_TRUE(FindPixelAt(d, 640, 480, 0xFFFF, x, y));
             d.PutPixel(x, y, {1, 2, 3});
         }},
        {"PutPixel in true colour", 24, [](GraphicsDevice& d) { d.PutPixel(3, 4, {1, 2, 3}); }},
        {"PutPixelRow", 16,
         [](GraphicsDevice& d) {
             const PixelColour row[2] = {{1, 2, 3}, {4, 5, 6}};
             d.PutPixelRow(7, 0, 2, row);
         }},
        {"PutFrameRow", 8,
         [](GraphicsDevice& d) {
             const std::uint8_t bytes[2] = {1, 2};
             d.PutFrameRow(7, 0, 2, bytes);
         }},
        {"PutLine", 15, [](GraphicsDevice& d) { d.PutLine(9, 0, 10, ScanLine{}); }},
        {"PutRawLine", 24,
         [](GraphicsDevice& d) {
             RawLine line;
             // Must match the mode here, because PutRawLine takes the pixel size from the line.
             line.bits = 24;
             d.PutRawLine(9, 0, 10, line);
         }},
        {"SetDacColour", 8, [](GraphicsDevice& d) { d.SetDacColour(5, 1, 2, 3); }},
        {"SetPalette", 8, [](GraphicsDevice& d) { d.SetPalette(Palette{}); }},
        {"SumToGrey", 8, [](GraphicsDevice& d) { d.SumToGrey(0, 255); }},
    };
    for (const Writer& writer : writers) {
        Screen s(640, 480, writer.bits);
        // Read after the mode was set, so writes made by the mode change do not count for the
        // writer.
        const std::uint64_t before = s.machine.video.screenWrites;
        writer.write(s.device);
        EXPECT_GT(s.machine.video.screenWrites, before) << writer.what;
    }
}

}  // namespace
}  // namespace vessantor
