// The screen store: the picture of the mode in use, row by row, in one
// extended-memory block held from the device's creation to its end.
#include "graphics/screen_store.hpp"

#include <array>
#include <optional>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kDriverInstalled = 0x80;
constexpr std::int64_t kMaxBlockKB = 0xFFFF;  // DX of function 09h is 16-bit

}  // namespace

XmsBlock::XmsBlock(Machine& machine)
    : machine_(machine), present_(XmsInstallationCheck(machine) == kDriverInstalled) {}

XmsBlock::~XmsBlock() { Free(); }

std::uint32_t XmsBlock::LargestFreeKB() const {
    if (!present_) return 0;
    return XmsQueryFree(machine_).ax;
}

bool XmsBlock::Allocate(std::int32_t bytes) {
    if (!present_ || size_ > 0) return false;
    // A block of 0 KiB would be held with size 0 and never freed.
    const std::int64_t kb = (std::int64_t{bytes} + 1023) >> 10;
    if (bytes <= 0 || kb > kMaxBlockKB) return false;
    lastError_ = 0;
    const XmsResult r = XmsAllocate(machine_, static_cast<std::uint16_t>(kb));
    if (r.ax == 0) {
        lastError_ = r.bl;
        return false;
    }
    handle_ = r.dx;
    size_ = static_cast<std::int32_t>(kb * 1024);
    position_ = 0;
    return true;
}

bool XmsBlock::Free() {
    if (!present_ || size_ <= 0) return false;
    lastError_ = 0;
    const XmsResult r = XmsFree(machine_, handle_);
    if (r.ax == 0) lastError_ = r.bl;
    size_ = 0;
    position_ = 0;
    return lastError_ == 0;
}

bool XmsBlock::Move(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
    lastError_ = 0;
    const XmsResult r = XmsMove(machine_, move_, from, to);
    if (r.ax == 0) lastError_ = r.bl;
    return lastError_ == 0;
}

// The driver moves even lengths only. When the caller's buffer ends at an odd
// count, the last byte travels in a padded pair so that no byte beyond the
// buffer is read or written.
bool XmsBlock::Write(std::span<const std::uint8_t> buffer, std::uint16_t count) {
    const std::uint32_t raised = count + (count & 1u);
    if (count > buffer.size() || std::int64_t{position_} + raised > size_) return false;
    const std::uint32_t whole = raised <= buffer.size() ? raised : count - 1u;
    move_ = XmsMoveRecord{whole, 0, 0, handle_, static_cast<std::uint32_t>(position_)};
    bool ok = Move(buffer, {});
    if (ok && whole < raised) {
        const std::array<std::uint8_t, 2> pair{buffer[count - 1u], 0};
        move_ = XmsMoveRecord{2, 0, 0, handle_, static_cast<std::uint32_t>(position_) + whole};
        ok = Move(pair, {});
    }
    if (ok) position_ += static_cast<std::int32_t>(raised);
    return ok;
}

bool XmsBlock::Read(std::span<std::uint8_t> buffer, std::uint16_t count) {
    const std::uint32_t raised = count + (count & 1u);
    if (!present_ || count > buffer.size() || std::int64_t{position_} + raised > size_) return false;
    const std::uint32_t whole = raised <= buffer.size() ? raised : count - 1u;
    move_ = XmsMoveRecord{whole, handle_, static_cast<std::uint32_t>(position_), 0, 0};
    bool ok = Move({}, buffer);
    if (ok && whole < raised) {
        std::array<std::uint8_t, 2> pair{};
        move_ = XmsMoveRecord{2, handle_, static_cast<std::uint32_t>(position_) + whole, 0, 0};
        ok = Move({}, pair);
        if (ok) buffer[count - 1u] = pair[0];
    }
    if (ok) position_ += count;
    return ok;
}

void XmsBlock::Seek(std::int32_t pos) {
    if (pos >= 0 && pos < size_) position_ = pos;
}

namespace {

struct StoredPicture {
    std::int64_t totalBytes;
    std::uint16_t lineBytes;
    std::uint8_t bits;
};

// The picture of the mode in use, when there is one and the store has room
// for all of it.
std::optional<StoredPicture> StorablePicture(const GraphicsDevice& device) {
    if (device.storeBytes() == 0 || device.modeIndex() == 0 || device.modeIndex() > kVideoModeRows) return std::nullopt;
    const VideoModeRow& row = VideoModeTable[device.modeIndex() - 1];
    const int pixelBytes = BytesPerPixel(row.bits);
    const StoredPicture picture{std::int64_t{row.width} * row.height * pixelBytes,
                                static_cast<std::uint16_t>(row.width * pixelBytes), row.bits};
    if (picture.totalBytes >= device.storeBytes()) return std::nullopt;
    return picture;
}

}  // namespace

bool GraphicsDevice::SaveScreen() {
    // The store keeps the picture, never an overlay left over it.
    while (CoveredAreas() > 0) Uncover();
    const std::optional<StoredPicture> picture = StorablePicture(*this);
    if (!picture) return false;
    store_.Seek(0);
    RawLine line;
    for (std::int32_t y = 0; y <= maxY_; ++y) {
        GetRawLine(y, 0, maxX_, line);
        if (!store_.Write(line.data, picture->lineBytes)) return false;
    }
    return true;
}

bool GraphicsDevice::RestoreScreen() {
    const std::optional<StoredPicture> picture = StorablePicture(*this);
    if (!picture) return false;
    store_.Seek(0);
    RawLine line;
    line.bits = picture->bits;
    for (std::int32_t y = 0; y <= maxY_; ++y) {
        if (!store_.Read(line.data, picture->lineBytes)) return false;
        PutRawLine(y, 0, maxX_, line);
    }
    return true;
}

void GraphicsDevice::LeaveGraphics() {
    if (modeIndex_ != 0) screenSaved_ = SaveScreen();
    SetBiosMode(0x03);
}

bool GraphicsDevice::ReturnToGraphics() {
    if (!screenSaved_ || modeIndex_ == 0) return false;
    // Setting the mode again makes the drawing area the whole mode; the
    // picture was saved with its own area, which is what comes back.
    const std::uint16_t savedMaxX = maxX_;
    const std::uint16_t savedMaxY = maxY_;
    if (SetModeByIndex(modeIndex_) != ErrorCode::NoError) return false;
    maxX_ = savedMaxX;
    maxY_ = savedMaxY;
    return RestoreScreen();
}

void GraphicsDevice::SetStoredScreen(const StoredScreen& screen) {
    modeIndex_ = screen.modeIndex;
    maxX_ = screen.maxX;
    maxY_ = screen.maxY;
    bits_ = screen.bits;
    screenSaved_ = screen.saved;
}

}  // namespace vessantor
