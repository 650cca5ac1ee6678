/*
 * Writes colour registers through the device, one at a time or as a whole palette, and reads them
 * back. A palette is a flat array of 768 bytes with register i at i * 3, and a register keeps the
 * low six bits of each component. The last test compares the device's grey conversion with the
 * same weighted sum computed here.
 */
#include <gtest/gtest.h>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {
namespace {

struct Dac {
    Machine machine;
    // Must follow machine: members are built in order and destroyed in reverse, and the device
    // uses the machine until its own destruction.
    GraphicsDevice device{machine};
    std::array<std::uint8_t, 3> Colour(std::uint8_t i) {
        std::array<std::uint8_t, 3> c{};
        device.GetDacColour(i, c[0], c[1], c[2]);
        return c;
    }
};

TEST(Palette, GetThenSetKeepsEveryRegister) {
    Dac d;
    Palette pal{};
    // The remainder keeps the values below 64, so the six-bit registers lose nothing and the
    // palettes can be compared whole.
    for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<std::uint8_t>((i * 13) % 64);
    d.device.SetPalette(pal);
    Palette read{};
    d.device.GetPalette(read);
    EXPECT_EQ(read, pal);
    d.device.SetPalette(read);
    EXPECT_EQ(d.Colour(255), (std::array<std::uint8_t, 3>{pal[765], pal[766], pal[767]}));
    EXPECT_EQ(d.machine.video.dac.rgb, pal);
}

TEST(Palette, SetPaletteKeepsSixBits) {
    Dac d;
    Palette pal{};
    pal.fill(0xC5);
    d.device.SetPalette(pal);
    // 0xC5 without its two top bits is 0x05.
    EXPECT_EQ(d.Colour(100), (std::array<std::uint8_t, 3>{0x05, 0x05, 0x05}));
}

TEST(Palette, SingleRegistersThroughThePorts) {
    struct Case { std::uint8_t index, value, read; };
    // 64 has no bit among the low six and reads as 0, while 255 reads as 63.
    for (const Case c : {Case{7, 42, 42}, Case{0, 63, 63}, Case{255, 64, 0}, Case{128, 255, 63}}) {
        Dac d;
        d.device.SetDacColour(c.index, c.value, c.value, c.value);
        EXPECT_EQ(d.Colour(c.index), (std::array<std::uint8_t, 3>{c.read, c.read, c.read})) << int{c.index};
    }
    Dac d;
    d.device.SetDacColour(9, 1, 2, 3);
    EXPECT_EQ(d.Colour(9), (std::array<std::uint8_t, 3>{1, 2, 3}));
    // These are the values of bright green in the standard VGA palette.
    EXPECT_EQ(d.Colour(10), (std::array<std::uint8_t, 3>{21, 63, 21}));  // its neighbour untouched
}

TEST(Palette, SumToGreyOfTheFirst255LeavesTheLast) {
    Dac d;
    Palette pal{};
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = static_cast<std::uint8_t>(i % 64);
        pal[i * 3 + 1] = static_cast<std::uint8_t>((i / 4) % 64);
        pal[i * 3 + 2] = 63;
    }
    d.device.SetPalette(pal);
    // The second argument is a count, not a last index: 255 registers from 0 end at register 254.
    d.device.SumToGrey(0, 255);
    for (int i = 0; i < 255; ++i) {
        const std::array<std::uint8_t, 3> c = d.Colour(static_cast<std::uint8_t>(i));
        // Weights of 30, 59 and 11 percent, with 50 added to round. Register 100 holds 36, 25 and
        // 63, which gives 3298 / 100 = 32.
        const int grey = (30 * pal[i * 3] + 59 * pal[i * 3 + 1] + 11 * 63 + 50) / 100;
        ASSERT_EQ(c, (std::array<std::uint8_t, 3>{std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)})) << i;
    }
    EXPECT_EQ(d.Colour(255), (std::array<std::uint8_t, 3>{pal[765], pal[766], pal[767]}));
    d.device.SumToGrey(250, 1000);  // stops at the last register
    EXPECT_EQ(d.Colour(255)[0], d.Colour(255)[2]);
}

}  // namespace
}  // namespace vessantor
