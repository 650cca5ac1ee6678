/*
 * Tests the block of extended memory and the screen saving built on it. The first tests allocate a
 * block, seek in it and transfer bytes, with the rounding to whole KiB and to even lengths. The
 * later ones let the device save its picture on leaving graphics, switch to text, and bring mode
 * and picture back. A picture returns if it fitted the store when saved and its mode is known and
 * can be set again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

HardwareProfile WithXms(std::uint32_t kb) {
    HardwareProfile p;
    p.xmsFreeKB = kb;
    return p;
}

// Covers the drawing area, which may have fewer rows than the mode. In 8-bit modes the first
// component alone reaches the screen.
void DrawPattern(GraphicsDevice& d) {
    for (std::int32_t y = 0; y <= d.MaxY(); ++y)
        for (std::int32_t x = 0; x <= d.MaxX(); ++x)
            d.PutPixel(x, y, {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x ^ y)});
}

TEST(XmsBlockTest, AllocatesWholeKiB) {
    Machine m;
    struct Case { std::int32_t bytes; bool ok; std::int32_t size; };
    // Sizes round up to 1024 bytes, so 1025 becomes 2048. Zero and negative sizes are refused, and
    // INT32_MAX cannot be rounded up within a signed 32-bit number.
    for (const Case c : {Case{1, true, 1024}, Case{1024, true, 1024}, Case{1025, true, 2048},
                         Case{0, false, 0}, Case{-5, false, 0}, Case{INT32_MAX, false, 0}}) {
        XmsBlock block(m);
        EXPECT_TRUE(block.Present());
        EXPECT_EQ(block.Allocate(c.bytes), c.ok) << c.bytes;
        EXPECT_EQ(block.size(), c.size);
    }
    // The blocks of the loop were never freed by hand; their destructors gave them back.
    EXPECT_TRUE(m.xms.blocks.empty());
    XmsBlock block(m);
    ASSERT_TRUE(block.Allocate(10));
    EXPECT_FALSE(block.Allocate(10));  // one block at a time
    EXPECT_TRUE(block.Free());
    EXPECT_FALSE(block.Free());
    EXPECT_EQ(block.size(), 0);
}

TEST(XmsBlockTest, RefusalsWithoutADriverOrMemory) {
    HardwareProfile p;
    p.xmsPresent = false;
    Machine none(p);
    XmsBlock absent(none);
    EXPECT_FALSE(absent.Present());
    EXPECT_EQ(absent.LargestFreeKB(), 0u);
    EXPECT_FALSE(absent.Allocate(1));
    // Four bytes are plenty for a count of 2, so the refusals come from the absent driver and
    // block, not from the buffer.
    std::vector<std::uint8_t> b(4);
    EXPECT_FALSE(absent.Write(b, 2));
    EXPECT_FALSE(absent.Read(b, 2));

    Machine small(WithXms(3));
    XmsBlock block(small);
    EXPECT_EQ(block.LargestFreeKB(), 3u);
    // One KiB more than is free, which sets the driver's error code.
    EXPECT_FALSE(block.Allocate(4 * 1024));
    EXPECT_EQ(block.lastError(), xms_error::kOutOfMemory);
}

TEST(XmsBlockTest, OddCountsMoveEvenLengths) {
    Machine m;
    XmsBlock block(m);
    ASSERT_TRUE(block.Allocate(1024));
    const std::vector<std::uint8_t> six{1, 2, 3, 4, 5, 6};
    // XMS moves even lengths, so a count of 5 becomes 6. The buffer has a sixth byte to send, and
    // the position advances by the raised count.
    ASSERT_TRUE(block.Write(six, 5));
    EXPECT_EQ(block.position(), 6);
    EXPECT_EQ(m.xms.blocks.at(block.handle())[5], 6);  // the raised byte travelled

    const std::vector<std::uint8_t> five{9, 8, 7, 6, 5};
    ASSERT_TRUE(block.Write(five, 5));  // the buffer ends at the count: a padded last pair
    EXPECT_EQ(block.position(), 12);
    // The second write covers bytes 6 to 11: five from the buffer, then a 0 in place of the byte
    // it does not have.
    EXPECT_EQ(m.xms.blocks.at(block.handle())[10], 5);
    EXPECT_EQ(m.xms.blocks.at(block.handle())[11], 0);

    block.Seek(0);
    std::vector<std::uint8_t> back(6, 0xEE);
    ASSERT_TRUE(block.Read(back, 5));
    // A read advances by the count asked for, unlike a write, though the sixth byte still reaches
    // a buffer with room for it.
    EXPECT_EQ(block.position(), 5);
    EXPECT_EQ(back, six);
    // With no room for a sixth byte, the read must deliver five and stay inside the buffer.
    std::vector<std::uint8_t> exact(5, 0xEE);
    // The read stopped at 5, but the second write began at 6.
    block.Seek(6);
    ASSERT_TRUE(block.Read(exact, 5));
    EXPECT_EQ(exact, five);
}

TEST(XmsBlockTest, TransfersOutsideTheBlockAreRefused) {
    Machine m;
    XmsBlock block(m);
    ASSERT_TRUE(block.Allocate(1024));
    std::vector<std::uint8_t> buffer(4000, 0x11);
    block.Seek(1022);
    EXPECT_TRUE(block.Write(buffer, 2));  // the last two bytes
    EXPECT_FALSE(block.Write(buffer, 2));
    // 1021 + 3 would just fit, but the raised count ends at 1025. The refusal leaves the position
    // where it was.
    block.Seek(1021);
    EXPECT_FALSE(block.Write(buffer, 3));  // raised to 4: one byte past the end
    EXPECT_EQ(block.position(), 1021);
    block.Seek(0);
    EXPECT_FALSE(block.Write(buffer, 2000));
    EXPECT_FALSE(block.Write(std::span<const std::uint8_t>(buffer).first(10), 20));  // more than the buffer
    block.Seek(1020);
    std::vector<std::uint8_t> in(8, 0xEE);
    EXPECT_TRUE(block.Read(in, 4));
    EXPECT_FALSE(block.Read(in, 2));
    block.Seek(0);
    // The block has room for this, but the buffer holds 8 bytes.
    EXPECT_FALSE(block.Read(in, 9));
    // The refused writes at position 0 stored nothing, not even a first part.
    EXPECT_EQ(m.xms.blocks.at(block.handle())[0], 0);
}

TEST(XmsBlockTest, SeekStaysInsideTheBlock) {
    Machine m;
    XmsBlock block(m);
    ASSERT_TRUE(block.Allocate(1024));
    block.Seek(1023);
    EXPECT_EQ(block.position(), 1023);
    block.Seek(1024);
    // A target outside the block is ignored, not clamped: -2 below leaves 1023 instead of moving
    // to 0.
    EXPECT_EQ(block.position(), 1023);
    block.Seek(-2);
    EXPECT_EQ(block.position(), 1023);
}

TEST(ScreenStore, PicturesComeBackInEveryDepth) {
    for (std::uint8_t bits : {8, 15, 16, 24}) {
        Machine m;
        GraphicsDevice d(m);
        ASSERT_EQ(d.SetGraphMode(800, 600, bits), ErrorCode::NoError);
        DrawPattern(d);
        const ZeroedBytes picture = m.video.memory;
        // Saves the picture and then sets text mode. The copy taken before is the full display
        // memory, so stray bytes outside the picture would show as well.
        d.LeaveGraphics();
        EXPECT_TRUE(d.screenSaved());
        EXPECT_EQ(m.video.mode.kind, DisplayKind::Text);
        for (int again = 0; again < 2; ++again) {  // restorable until the next LeaveGraphics
            ASSERT_TRUE(d.ReturnToGraphics()) << int{bits};
            EXPECT_EQ(m.video.mode.kind, DisplayKind::Graphics);
            EXPECT_TRUE(m.video.memory == picture) << int{bits};
            // Goes to text without saving, so the second round has to restore from the same stored
            // picture.
            d.SetBiosMode(0x03);
        }
    }
}

TEST(ScreenStore, PictureMustBeSmallerThanTheStore) {
    struct Case { HardwareProfile profile; std::uint16_t x, y; std::uint8_t bits; bool saved; };
    HardwareProfile vgaOnly;
    vgaOnly.supportedModes.reset();
    // Bit 0 stands for row 1, so the largest mode counts as 256 KB and the store gets 257 KB.
    vgaOnly.supportedModes.set(0);
    const Case cases[] = {
        {vgaOnly, 320, 200, 8, true},             // 64000 bytes in 257 KiB
        {WithXms(300), 640, 480, 8, false},       // exactly 300 KiB: does not hold it
        {WithXms(301), 640, 480, 8, true},
        {WithXms(3840), 1280, 1024, 24, false},   // exactly 3840 KiB
        {WithXms(3841), 1280, 1024, 24, true},
        {WithXms(1), 320, 200, 8, false},         // no store at all
    };
    for (const Case& c : cases) {
        Machine m(c.profile);
        GraphicsDevice d(m);
        ASSERT_EQ(d.SetGraphMode(c.x, c.y, c.bits), ErrorCode::NoError);
        // The last pixel of the picture, which a copy cut short would lose.
        d.PutPixel(d.MaxX(), d.MaxY(), {200, 100, 50});
        EXPECT_EQ(d.SaveScreen(), c.saved) << c.x << "x" << c.y << "x" << int{c.bits};
        d.LeaveGraphics();
        EXPECT_EQ(d.screenSaved(), c.saved);
        EXPECT_EQ(d.ReturnToGraphics(), c.saved);
        if (c.saved) {
            PixelColour colour;
            d.GetPixel(d.MaxX(), d.MaxY(), colour);
            // Red can be compared directly: the saved cases use 8 bits, where it is the index, or
            // 24 bits, which keep it in full.
            EXPECT_EQ(colour.red, 200);
        }
    }
}

TEST(ScreenStore, WithoutAModeOnlyTextModeIsSet) {
    Machine m;
    GraphicsDevice d(m);
    m.video.text.Char(1, 1) = 'A';
    d.LeaveGraphics();
    EXPECT_FALSE(d.screenSaved());
    // Text mode is set even with nothing to save, and setting it blanks the text screen.
    EXPECT_EQ(m.video.text.Char(1, 1), ' ');
    EXPECT_FALSE(d.ReturnToGraphics());
    EXPECT_FALSE(d.SaveScreen());
    EXPECT_FALSE(d.RestoreScreen());
}

TEST(ScreenStore, FailedModeSwitchForgetsTheMode) {
    HardwareProfile p;
    // Bit 1 is row 2.
    p.supportedModes.reset(1);  // no 640 x 480 x 256
    Machine m(p);
    GraphicsDevice d(m);
    ASSERT_EQ(d.SetGraphMode(320, 200, 8), ErrorCode::NoError);
    d.LeaveGraphics();
    ASSERT_TRUE(d.screenSaved());
    EXPECT_EQ(d.SetGraphMode(640, 480, 8), ErrorCode::ModeUnsupported);
    EXPECT_EQ(d.modeIndex(), 0);
    // With no mode in use there is no new picture to save, so the earlier one is not overwritten.
    d.LeaveGraphics();
    EXPECT_TRUE(d.screenSaved());  // kept, but there is no mode to bring it back in
    EXPECT_FALSE(d.ReturnToGraphics());
}

TEST(ScreenStore, ModeThatCannotBeSetAgainGivesNothing) {
    HardwareProfile p;
    p.vesaPresent = false;
    Machine m(p);
    GraphicsDevice d(m);
    // Claims a saved picture in row 2, a VESA mode this machine cannot set. The return has to fail
    // on the mode change, whatever the store holds.
    d.SetStoredScreen({.modeIndex = 2, .saved = true});
    EXPECT_FALSE(d.ReturnToGraphics());
}

TEST(ScreenStore, DrawingAreaSmallerThanTheModeComesBackAsSaved) {
    Machine m;
    GraphicsDevice d(m);
    ASSERT_EQ(d.SetGraphMode(639, 199, 8), ErrorCode::NoError);  // 640 x 480 mode, 200 rows drawn
    DrawPattern(d);
    const ZeroedBytes picture = m.video.memory;
    d.LeaveGraphics();
    // Something else in the store beyond the saved rows must not reach the screen.
    ZeroedBytes& block = m.xms.blocks.at(d.store().handle());
    // The saved part is 640 x 200 = 128000 bytes. Restoring all 480 rows of the mode would bring
    // the 0x5A bytes onto the screen.
    std::fill(block.begin() + 640 * 200, block.end(), std::uint8_t{0x5A});
    ASSERT_TRUE(d.ReturnToGraphics());
    // The drawing area returns with the picture: 199, not the 479 of the full mode.
    EXPECT_EQ(d.MaxY(), 199);
    EXPECT_TRUE(m.video.memory == picture);
}

}  // namespace
}  // namespace vessantor
