/*
 * Keeps extended memory as separate host buffers in a map keyed by handle, and reports each call
 * through register values. Allocation and freeing move KiB between freeKB and the map, so the two
 * must change together. A move resolves each side to a plain pointer first and copies only when
 * both are valid.
 */
#include "platform/xms.hpp"

#include <algorithm>
#include <cstring>

#include "platform/machine.hpp"

namespace vessantor {

namespace {

constexpr std::size_t kMaxHandles = 32;
constexpr std::uint32_t kMaxReportedKB = 0xFFFF;  // AX and DX are 16-bit

XmsResult Failure(std::uint8_t code) { return XmsResult{0, 0, code}; }

// One side of a move: the bytes at [offset, offset + length) of a block or of
// the caller's buffer, or null when that range is not wholly inside it.
template <typename Byte>
Byte* Range(Machine& machine, std::uint16_t handle, std::uint32_t offset, std::uint32_t length,
            std::span<Byte> conventional) {
    Byte* base = nullptr;
    std::size_t size = 0;
    if (handle == 0) {
        base = conventional.data();
        size = conventional.size();
    } else {
        const auto it = machine.xms.blocks.find(handle);
        if (it == machine.xms.blocks.end()) return nullptr;
        base = it->second.data();
        size = it->second.size();
    }
    // The sum is made in 64 bits, since in 32 bits an offset of FFFFFFFEh plus a length of 4 would
    // wrap to 2 and pass.
    if (std::uint64_t{offset} + length > size || base == nullptr) return nullptr;
    return base + offset;
}

bool HandleKnown(const Machine& machine, std::uint16_t handle) {
    return handle == 0 || machine.xms.blocks.count(handle) != 0;
}

}  // namespace

std::uint8_t XmsInstallationCheck(const Machine& machine) { return machine.xms.installed ? 0x80 : 0x00; }

XmsResult XmsQueryFree(const Machine& machine) {
    if (!machine.xms.installed) return Failure(xms_error::kNotImplemented);
    // The count is capped before narrowing: 65536 KiB free is reported as 65535, where a bare cast
    // would give 0 and look like no memory.
    const auto kb = static_cast<std::uint16_t>(std::min(machine.xms.freeKB, kMaxReportedKB));
    if (kb == 0) return Failure(xms_error::kOutOfMemory);
    return XmsResult{kb, kb, xms_error::kNone};
}

XmsResult XmsAllocate(Machine& machine, std::uint16_t kb) {
    XmsState& xms = machine.xms;
    if (!xms.installed) return Failure(xms_error::kNotImplemented);
    if (kb > xms.freeKB) return Failure(xms_error::kOutOfMemory);
    // The limit also guarantees that the search below finds a free number. It skips 0, which means
    // conventional memory in a move, and handles still in use after the counter wraps.
    if (xms.blocks.size() >= kMaxHandles) return Failure(xms_error::kOutOfHandles);
    while (xms.nextHandle == 0 || xms.blocks.count(xms.nextHandle)) ++xms.nextHandle;
    const std::uint16_t handle = xms.nextHandle++;
    xms.blocks.emplace(handle, ZeroedBytes(std::size_t{kb} * 1024u));
    xms.freeKB -= kb;
    return XmsResult{1, handle, xms_error::kNone};
}

XmsResult XmsFree(Machine& machine, std::uint16_t handle) {
    XmsState& xms = machine.xms;
    if (!xms.installed) return Failure(xms_error::kNotImplemented);
    const auto it = xms.blocks.find(handle);
    if (it == xms.blocks.end()) return Failure(xms_error::kInvalidHandle);
    // The size has to be read before the erase, which ends the block. Blocks are made in whole
    // KiB, so the division gives back exactly what was taken.
    xms.freeKB += static_cast<std::uint32_t>(it->second.size() / 1024u);
    xms.blocks.erase(it);
    return XmsResult{1, 0, xms_error::kNone};
}

XmsResult XmsMove(Machine& machine, const XmsMoveRecord& move, std::span<const std::uint8_t> fromConventional,
                  std::span<std::uint8_t> toConventional) {
    if (!machine.xms.installed) return Failure(xms_error::kNotImplemented);
    if (move.length % 2 != 0) return Failure(xms_error::kInvalidLength);
    // Both handles are checked before either range, so a null from Range below can be reported as
    // a bad offset.
    if (!HandleKnown(machine, move.sourceHandle)) return Failure(xms_error::kInvalidSourceHandle);
    if (!HandleKnown(machine, move.destHandle)) return Failure(xms_error::kInvalidDestHandle);
    const std::uint8_t* from = Range(machine, move.sourceHandle, move.sourceOffset, move.length, fromConventional);
    if (from == nullptr) return Failure(xms_error::kInvalidSourceOffset);
    std::uint8_t* to = Range(machine, move.destHandle, move.destOffset, move.length, toConventional);
    if (to == nullptr) return Failure(xms_error::kInvalidDestOffset);
    // Source and destination may overlap within one block, which memmove allows and memcpy does
    // not.
    if (move.length != 0) std::memmove(to, from, move.length);
    return XmsResult{1, 0, xms_error::kNone};
}

}  // namespace vessantor
