#pragma once
// The VESA BIOS extension of the emulated card (INT 10h AH = 4Fh): a linear
// frame buffer of kVideoMemoryBytes seen through 64 KiB bank windows. Each
// function returns AX as the BIOS leaves it: 004Fh on success, 014Fh on a
// failed call, and the function number unchanged when there is no VESA BIOS.
#include <cstdint>
#include <span>

namespace vessantor {

class Machine;

inline constexpr std::uint16_t kVesaOk = 0x004F;
inline constexpr std::uint16_t kVesaFailed = 0x014F;
inline constexpr std::uint16_t kWindowASegment = 0xA000;
inline constexpr std::uint16_t kWindowBSegment = 0xB000;

// Offsets of the fields of the 4F01h mode information block.
namespace mode_info {
inline constexpr int kAttributes = 0;      // word; bit 0 supported by the hardware
inline constexpr int kWindowAAttributes = 2;  // bit 0 exists, bit 1 readable, bit 2 writable
inline constexpr int kWindowBAttributes = 3;
inline constexpr int kGranularityKB = 4;   // word
inline constexpr int kWindowSizeKB = 6;    // word
inline constexpr int kWindowASegment = 8;  // word
inline constexpr int kWindowBSegment = 10; // word
inline constexpr int kWindowFunction = 12; // far pointer, always 0 here
inline constexpr int kBytesPerLine = 16;   // word
inline constexpr int kWidth = 18;          // word
inline constexpr int kHeight = 20;         // word
inline constexpr int kBitsPerPixel = 25;   // byte
}  // namespace mode_info

using VesaBlock = std::span<std::uint8_t, 256>;

// 4F00h: fills the information block ("VESA", version 2.0, memory in 64 KiB units at 18).
std::uint16_t VesaGetInfo(Machine& machine, VesaBlock block);
// 4F01h, CX = mode: fills the mode information block.
std::uint16_t VesaGetModeInfo(Machine& machine, std::uint16_t mode, VesaBlock block);
// 4F02h, BX = mode (bit 15 set: keep video memory, otherwise it is cleared).
std::uint16_t VesaSetMode(Machine& machine, std::uint16_t bx);
// 4F05h, BH = 0 set window BL to position DX; BH = 1 reads it back into DX.
std::uint16_t VesaWindowControl(Machine& machine, std::uint8_t bh, std::uint8_t bl, std::uint16_t& dx);

// Processor access to video memory at a real-mode segment: the 64 KiB that the
// window mapped there shows (A000h in BIOS modes: the first 64 KiB). Null when
// nothing is mapped there, or for writes when the window is read-only.
std::uint8_t* VideoWindow(Machine& machine, std::uint16_t segment, bool forWriting);

}  // namespace vessantor
