#pragma once
// The XMS driver of the emulated PC: extended memory blocks in host memory,
// with the driver's register-level results (AX = 1 success, AX = 0 and BL =
// error code on failure).
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "host/zeroed_bytes.hpp"

namespace vessantor {

class Machine;

// Driver error codes (BL), as the XMS interface defines them.
namespace xms_error {
inline constexpr std::uint8_t kNone = 0x00;
inline constexpr std::uint8_t kNotImplemented = 0x80;
inline constexpr std::uint8_t kOutOfMemory = 0xA0;
inline constexpr std::uint8_t kOutOfHandles = 0xA1;
inline constexpr std::uint8_t kInvalidHandle = 0xA2;
inline constexpr std::uint8_t kInvalidSourceHandle = 0xA3;
inline constexpr std::uint8_t kInvalidSourceOffset = 0xA4;
inline constexpr std::uint8_t kInvalidDestHandle = 0xA5;
inline constexpr std::uint8_t kInvalidDestOffset = 0xA6;
inline constexpr std::uint8_t kInvalidLength = 0xA7;
}  // namespace xms_error

struct XmsState {
    bool installed = false;
    std::uint32_t freeKB = 0;
    std::uint16_t nextHandle = 1;
    std::map<std::uint16_t, ZeroedBytes> blocks;
};

struct XmsResult {
    std::uint16_t ax = 0;  // 1 success, 0 failure (08h: largest free block in KiB)
    std::uint16_t dx = 0;  // 08h: total free KiB; 09h: the new handle
    std::uint8_t bl = 0;   // error code when ax = 0
    bool Ok() const { return bl == xms_error::kNone; }
};

// The 16-byte move record of function 0Bh. Handle 0 means conventional
// memory: here the buffer handed to XmsMove for that side (`fromConventional`
// as a source, `toConventional` as a destination), addressed by the offset.
struct XmsMoveRecord {
    std::uint32_t length = 0;  // bytes, must be even
    std::uint16_t sourceHandle = 0;
    std::uint32_t sourceOffset = 0;
    std::uint16_t destHandle = 0;
    std::uint32_t destOffset = 0;
};

// INT 2Fh AX = 4300h: AL = 80h when a driver is installed.
std::uint8_t XmsInstallationCheck(const Machine& machine);
// Functions 08h, 09h, 0Ah, 0Bh.
XmsResult XmsQueryFree(const Machine& machine);
XmsResult XmsAllocate(Machine& machine, std::uint16_t kb);
XmsResult XmsFree(Machine& machine, std::uint16_t handle);
// Moves nothing unless both ranges lie wholly inside their block or buffer.
XmsResult XmsMove(Machine& machine, const XmsMoveRecord& move, std::span<const std::uint8_t> fromConventional,
                  std::span<std::uint8_t> toConventional);

}  // namespace vessantor
