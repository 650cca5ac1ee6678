#pragma once
// One extended-memory block and the transfers between it and ordinary
// memory. Transfers always move an even number of bytes, as the XMS driver
// requires; none ever touches memory outside the block or the caller's buffer.
#include <cstdint>
#include <span>

#include "platform/xms.hpp"

namespace vessantor {

class Machine;

class XmsBlock {
public:
    explicit XmsBlock(Machine& machine);  // empty; Present() tells whether a driver answered
    ~XmsBlock();                          // Free
    XmsBlock(const XmsBlock&) = delete;
    XmsBlock& operator=(const XmsBlock&) = delete;

    bool Present() const { return present_; }
    std::uint32_t LargestFreeKB() const;
    // Reserves (bytes + 1023) / 1024 KiB when no block is held.
    bool Allocate(std::int32_t bytes);
    bool Free();
    // Moves count bytes (an odd count is raised by one) from buffer to the
    // block at the position, which advances by the raised count.
    bool Write(std::span<const std::uint8_t> buffer, std::uint16_t count);
    // Moves count bytes (raised to even) from the block at the position to
    // buffer; the position advances by count as asked.
    bool Read(std::span<std::uint8_t> buffer, std::uint16_t count);
    void Seek(std::int32_t pos);

    std::int32_t size() const { return size_; }
    std::int32_t position() const { return position_; }
    std::uint16_t handle() const { return handle_; }
    std::uint8_t lastError() const { return lastError_; }

private:
    bool Move(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

    Machine& machine_;
    bool present_ = false;
    XmsMoveRecord move_;
    std::uint16_t handle_ = 0;
    std::int32_t size_ = 0;
    std::int32_t position_ = 0;
    std::uint8_t lastError_ = 0;
};

}  // namespace vessantor
