/*
 * Answers the VESA calls from the machine's hardware profile and video state: information blocks
 * are built from a mode table, a mode set replaces the display mode, and window calls choose which
 * part of the frame buffer a bank window shows. The window positions are the shared state:
 * VesaWindowControl stores them in granularity units, VideoWindow turns them into a pointer, and a
 * VESA mode set returns both to 0. Positions are range-checked when they are set, not when they
 * are used. When the profile has no VESA BIOS, the four Vesa functions return before touching
 * anything.
 */
#include "platform/vesa.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/bios_video.hpp"
#include "platform/machine.hpp"
#include "platform/mouse.hpp"

namespace vessantor {

namespace {

constexpr std::uint16_t kKeepMemory = 0x8000;
constexpr std::uint16_t kLinearFrameBuffer = 0x4000;

struct CardMode {
    std::uint16_t number;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bits;
};

// The modes the card knows, in the order of the profile's supportedModes bits.
constexpr std::array<CardMode, 20> kCardModes{{
    {0x013, 320, 200, 8},   {0x101, 640, 480, 8},   {0x103, 800, 600, 8},   {0x105, 1024, 768, 8},
    {0x107, 1280, 1024, 8}, {0x10D, 320, 200, 15},  {0x110, 640, 480, 15},  {0x113, 800, 600, 15},
    {0x116, 1024, 768, 15}, {0x119, 1280, 1024, 15}, {0x10E, 320, 200, 16}, {0x111, 640, 480, 16},
    {0x114, 800, 600, 16},  {0x117, 1024, 768, 16}, {0x11A, 1280, 1024, 16}, {0x10F, 320, 200, 24},
    {0x112, 640, 480, 24},  {0x115, 800, 600, 24},  {0x118, 1024, 768, 24}, {0x11B, 1280, 1024, 24},
}};

// The table index doubles as the bit to test in the profile: 101h gives 1. A number that is not in
// the table gives -1, which ModeAvailable turns down.
int FindCardMode(std::uint16_t number) {
    for (std::size_t i = 0; i < kCardModes.size(); ++i)
        if (kCardModes[i].number == number) return static_cast<int>(i);
    return -1;
}

// 15-bit pixels take two bytes, just as 16-bit ones do.
std::uint32_t PixelBytes(std::uint8_t bits) { return bits == 24 ? 3u : bits == 8 ? 1u : 2u; }

// Low byte first, as the PC stores words: 640 (0280h) becomes 80h, 02h.
void PutWord(VesaBlock block, int at, std::uint16_t value) {
    block[at] = static_cast<std::uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes only some of the fields and relies on the caller having zeroed the block, so the window
// function pointer stays 0.
void FillModeInfo(const Machine& machine, const CardMode& mode, bool supported, VesaBlock block) {
    const HardwareProfile& p = machine.profile();
    // Attributes: supported, extended information, colour, graphics.
    PutWord(block, mode_info::kAttributes, static_cast<std::uint16_t>(0x1A | (supported ? 1 : 0)));
    // VesaWindowControl and VideoWindow decide by the same flag whether window B exists, so the
    // three must change together.
    if (p.windowAWritable) {
        block[mode_info::kWindowAAttributes] = 0x07;  // exists, readable, writable
        block[mode_info::kWindowBAttributes] = 0x00;
        PutWord(block, mode_info::kWindowASegment, kWindowASegment);
    } else {
        block[mode_info::kWindowAAttributes] = 0x03;  // exists, readable
        block[mode_info::kWindowBAttributes] = 0x07;
        PutWord(block, mode_info::kWindowASegment, kWindowASegment);
        PutWord(block, mode_info::kWindowBSegment, kWindowBSegment);
    }
    PutWord(block, mode_info::kGranularityKB, p.windowGranularityKB);
    PutWord(block, mode_info::kWindowSizeKB, kWindowBytesKB);
    const std::uint32_t bytesPerLine = mode.width * PixelBytes(mode.bits);
    PutWord(block, mode_info::kBytesPerLine, static_cast<std::uint16_t>(bytesPerLine));
    PutWord(block, mode_info::kWidth, mode.width);
    PutWord(block, mode_info::kHeight, mode.height);
    block[22] = 8;   // character cell width
    block[23] = 16;  // character cell height
    block[24] = 1;   // memory planes
    block[mode_info::kBitsPerPixel] = mode.bits;
    block[26] = 1;                           // banks
    block[27] = mode.bits == 8 ? 4 : 6;      // packed pixel or direct colour
    // The number of further pages, not the total: 640 x 480 in 8 bits takes 307200 bytes, 13 whole
    // pictures fit in 4 MiB, and 12 is stored. 1280 x 1024 in 24 bits fits once and gives 0.
    block[29] = static_cast<std::uint8_t>(kVideoMemoryBytes / (bytesPerLine * mode.height) - 1);  // image pages
    block[30] = 1;
}

bool ModeAvailable(const Machine& machine, int index) {
    return index >= 0 && machine.profile().supportedModes.test(static_cast<std::size_t>(index));
}

std::size_t WindowBase(const Machine& machine, int window) {
    return std::size_t{machine.video.windowPosition[window]} * machine.profile().windowGranularityKB * 1024u;
}

}  // namespace

std::uint16_t VesaGetInfo(Machine& machine, VesaBlock block) {
    if (!machine.profile().vesaPresent) return 0x4F00;
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    std::memcpy(block.data(), "VESA", 4);
    PutWord(block, 4, 0x0200);
    PutWord(block, 18, static_cast<std::uint16_t>(kVideoMemoryBytes / 65536));
    return kVesaOk;
}

std::uint16_t VesaGetModeInfo(Machine& machine, std::uint16_t mode, VesaBlock block) {
    if (!machine.profile().vesaPresent) return 0x4F01;
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    const int index = FindCardMode(mode);
    // An unknown mode fails with the block already zeroed. A mode in the table that this machine
    // lacks still succeeds, with attribute bit 0 clear.
    if (index < 0) return kVesaFailed;
    FillModeInfo(machine, kCardModes[index], ModeAvailable(machine, index), block);
    return kVesaOk;
}

std::uint16_t VesaSetMode(Machine& machine, std::uint16_t bx) {
    if (!machine.profile().vesaPresent) return 0x4F02;
    if (bx & kLinearFrameBuffer) return kVesaFailed;  // this card is banked only
    const bool keep = (bx & kKeepMemory) != 0;
    const std::uint16_t number = bx & 0x3FFF;
    // Low numbers are BIOS modes. The keep flag moves from bit 15 to bit 7, where the BIOS call
    // expects it: 8013h becomes 93h.
    if (number < 0x100) {
        if (number != 0x03 && number != 0x13) return kVesaFailed;
        BiosSetMode(machine, static_cast<std::uint8_t>(number | (keep ? 0x80 : 0)));
        return kVesaOk;
    }
    const int index = FindCardMode(number);
    // Also catches index -1, so the table is not read with it below.
    if (!ModeAvailable(machine, index)) return kVesaFailed;
    const CardMode& m = kCardModes[index];
    VideoState& v = machine.video;
    v.mode = DisplayMode{DisplayKind::Graphics, m.number, m.width, m.height, m.bits, m.width * PixelBytes(m.bits)};
    if (!keep) std::fill(v.memory.begin(), v.memory.end(), std::uint8_t{0});
    v.windowPosition = {0, 0};
    ++v.modeSets;
    // The saved bytes belong to the old picture; put back later, they would land in the new one.
    v.covered.clear();
    // Has to follow the assignment of v.mode, since the pointer's range is taken from the new
    // mode.
    MouseFollowModeSet(machine);
    return kVesaOk;
}

std::uint16_t VesaWindowControl(Machine& machine, std::uint8_t bh, std::uint8_t bl, std::uint16_t& dx) {
    if (!machine.profile().vesaPresent) return 0x4F05;
    const bool windowExists = bl == 0 || (bl == 1 && !machine.profile().windowAWritable);
    if (!windowExists) return kVesaFailed;
    if (bh == 1) {
        dx = machine.video.windowPosition[bl];
        return kVesaOk;
    }
    if (bh != 0) return kVesaFailed;
    const std::size_t base = std::size_t{dx} * machine.profile().windowGranularityKB * 1024u;
    // The whole 64 KiB must fit, because VideoWindow adds the position without a check. With 64
    // KiB granularity, position 63 ends exactly at 4 MiB and 64 is refused.
    if (base + kWindowBytesKB * 1024u > machine.video.memory.size()) return kVesaFailed;
    machine.video.windowPosition[bl] = dx;
    // Reads of the position and refused calls have returned by now and are not counted.
    ++machine.video.windowCalls;
    return kVesaOk;
}

std::uint8_t* VideoWindow(Machine& machine, std::uint16_t segment, bool forWriting) {
    VideoState& v = machine.video;
    const bool vesaMode = v.mode.kind == DisplayKind::Graphics && v.mode.number >= 0x100;
    // Outside the VESA modes the bank positions play no part.
    if (!vesaMode) return segment == kWindowASegment ? v.memory.data() : nullptr;
    const bool aWritable = machine.profile().windowAWritable;
    if (segment == kWindowASegment) {
        if (forWriting && !aWritable) return nullptr;
        return v.memory.data() + WindowBase(machine, 0);
    }
    if (segment == kWindowBSegment && !aWritable) return v.memory.data() + WindowBase(machine, 1);
    return nullptr;
}

}  // namespace vessantor
