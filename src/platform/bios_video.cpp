/*
 * Carries out mode sets and DAC block calls directly on the machine's video state. A mode set
 * changes the display state first, then updates the shared bookkeeping and lets the mouse follow.
 * The block calls pass their range through one clipping helper, so none reaches past register 255
 * or the caller's buffer, and those that change colours also advance the screen write counter.
 */
#include "platform/bios_video.hpp"

#include <algorithm>
#include <array>

#include "platform/machine.hpp"
#include "platform/mouse.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kKeepMemory = 0x80;
constexpr std::size_t kMode13Bytes = 64 * 1024;

// The registers a block call may reach: first .. first + count - 1, cut at
// register 255 and at the caller's buffer.
std::uint16_t BlockCount(std::uint16_t first, std::uint16_t count, std::size_t bufferBytes) {
    // Keeps the subtraction below from wrapping for a start above 256. A start of 250 with count
    // 10 and a 768-byte buffer yields 6 registers.
    if (first > 255) return 0;
    const std::size_t room = std::min<std::size_t>(256u - first, bufferBytes / 3);
    return static_cast<std::uint16_t>(std::min<std::size_t>(count, room));
}

void SetTextMode(Machine& machine, bool keepMemory) {
    VideoState& v = machine.video;
    v.mode = DisplayMode{};
    if (!keepMemory) {
        // Cells are pairs of bytes, character then attribute, hence the step of 2.
        for (std::size_t i = 0; i < v.text.memory.size(); i += 2) {
            v.text.memory[i] = ' ';
            v.text.memory[i + 1] = 0x07;
        }
    }
    v.text.cursorColumn = 1;
    v.text.cursorRow = 1;
}

void SetMode13(Machine& machine, bool keepMemory) {
    VideoState& v = machine.video;
    v.mode = DisplayMode{DisplayKind::Graphics, 0x13, 320, 200, 8, 320};
    // Clears the full 64 KiB, beyond the 64000 bytes the picture shows.
    if (!keepMemory) std::fill_n(v.memory.begin(), kMode13Bytes, std::uint8_t{0});
    v.windowPosition = {0, 0};
    // Loaded even when the memory is kept: the keep bit spares pixels, not colours.
    LoadDefaultVgaPalette(machine);
}

// The 24 hues of one group of the default palette, from blue through
// magenta, red, yellow, green and cyan back towards blue, built from five
// levels of one saturation and intensity.
void PutHueRing(std::uint8_t* out, const std::array<std::uint8_t, 5>& v) {
    // Each of the six runs writes four entries and stops a step short of the corner where the next
    // begins, so no hue appears twice. With levels 0, 16, 31, 47, 63 the ring starts (0, 0, 63),
    // (16, 0, 63), and entry 4 is the magenta corner (63, 0, 63).
    const std::uint8_t lo = v[0], hi = v[4];
    std::array<std::array<std::uint8_t, 3>, 24> ring{};
    for (int i = 0; i < 4; ++i) {
        ring[i] = {v[i], lo, hi};            // blue to magenta: red rises
        ring[4 + i] = {hi, lo, v[4 - i]};    // magenta to red: blue falls
        ring[8 + i] = {hi, v[i], lo};        // red to yellow: green rises
        ring[12 + i] = {v[4 - i], hi, lo};   // yellow to green: red falls
        ring[16 + i] = {lo, hi, v[i]};       // green to cyan: blue rises
        ring[20 + i] = {lo, v[4 - i], hi};   // cyan to blue: green falls
    }
    for (int i = 0; i < 24; ++i)
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = ring[i][c];
}

}  // namespace

void LoadDefaultVgaPalette(Machine& machine) {
    static constexpr std::uint8_t kEga[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Three rows for each peak level (63, 28, 16); within a peak the lowest level rises from row
    // to row, which makes the hues paler.
    static constexpr std::array<std::array<std::uint8_t, 5>, 9> kGroups{{
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}}};
    auto& rgb = machine.video.dac.rgb;
    rgb.fill(0);  // 248..255 stay black
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = kEga[i][c];
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) rgb[(16 + i) * 3 + c] = kGreys[i];
    // Nine rings of 24 fill registers 32 to 247, the last one starting at 224.
    for (int g = 0; g < 9; ++g) PutHueRing(&rgb[(32 + g * 24) * 3], kGroups[g]);
}

void BiosSetMode(Machine& machine, std::uint8_t al) {
    const bool keep = (al & kKeepMemory) != 0;
    switch (al & 0x7F) {
        case 0x03: SetTextMode(machine, keep); break;
        case 0x13: SetMode13(machine, keep); break;
        // An unknown mode leaves before the bookkeeping, so counter, covered list and mouse stay
        // untouched.
        default: return;
    }
    ++machine.video.modeSets;
    machine.video.covered.clear();
    MouseFollowModeSet(machine);
}

void BiosSetDacBlock(Machine& machine, std::uint16_t first, std::uint16_t count, std::span<const std::uint8_t> rgb) {
    const std::uint16_t n = BlockCount(first, count, rgb.size());
    // DAC components have six bits; higher bits are dropped, so 64 becomes 0, not 63.
    for (std::size_t i = 0; i < n * 3u; ++i) machine.video.dac.rgb[first * 3u + i] = rgb[i] & 63;
    ++machine.video.screenWrites;
}

void BiosGetDacBlock(Machine& machine, std::uint16_t first, std::uint16_t count, std::span<std::uint8_t> rgb) {
    const std::uint16_t n = BlockCount(first, count, rgb.size());
    for (std::size_t i = 0; i < n * 3u; ++i) rgb[i] = machine.video.dac.rgb[first * 3u + i];
}

void BiosSumToGrey(Machine& machine, std::uint16_t first, std::uint16_t count) {
    // 768 bytes are all 256 registers, so only the register limit can cut the range here.
    const std::uint16_t n = BlockCount(first, count, 768);
    for (unsigned i = first; i < first + n; ++i) {
        std::uint8_t* entry = &machine.video.dac.rgb[i * 3];
        // The weights add up to 100, so white stays at 63; the 50 rounds to nearest: (42, 0, 0)
        // gives 1310 / 100 = 13.
        const unsigned grey = (30u * entry[0] + 59u * entry[1] + 11u * entry[2] + 50u) / 100u;
        entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(grey);
    }
    ++machine.video.screenWrites;
}

}  // namespace vessantor
