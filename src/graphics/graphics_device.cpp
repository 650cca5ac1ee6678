/*
 * Sizes the screen store and carries a wanted picture size and depth to a BIOS or VESA mode.
 * SetGraphMode picks a row of VideoModeTable and hands its mode number to SetBiosMode or
 * SetVesaMode, which record the window, bank and clip size that go with it. SetVesaMode zeroes the
 * clip size before it switches and sets the new one last, once the window is in place.
 */
#include "graphics/graphics_device.hpp"

#include <array>
#include <cstring>

#include "platform/bios_video.hpp"
#include "platform/machine.hpp"
#include "platform/vesa.hpp"

namespace vessantor {

namespace {

// Little-endian: bytes 34h, 12h give 1234h. `at` may be 254 at most.
std::uint16_t Word(const std::array<std::uint8_t, 256>& block, int at) {
    return static_cast<std::uint16_t>(block[at] | (block[at + 1] << 8));
}

constexpr std::uint8_t kWindowWritable = 0x04;

// Resolution class 1..5 of a coordinate and the largest coordinate of that
// class; 0 when it is beyond every class.
struct ResolutionClass {
    std::uint16_t index;
    std::uint16_t limit;
};

// The first fit wins, so kResolutions has to ascend. A size and its largest coordinate land in the
// same class: for a width of 320, both 319 and 320 give limit 319.
ResolutionClass ClassOf(std::uint16_t value, std::uint16_t Resolution::*size) {
    for (std::uint16_t r = 0; r < kResolutions.size(); ++r) {
        const std::uint16_t limit = kResolutions[r].*size;
        if (value <= limit) return {static_cast<std::uint16_t>(r + 1), static_cast<std::uint16_t>(limit - 1)};
    }
    return {0, 0};
}

int DepthIndex(std::uint8_t bits) {
    for (std::size_t d = 0; d < kColourDepths.size(); ++d)
        if (kColourDepths[d].bits == bits) return static_cast<int>(d);
    return -1;
}

}  // namespace

GraphicsDevice::GraphicsDevice(Machine& machine) : store_(machine), machine_(machine) {
    AttachWindow();
    if (!store_.Present()) return;
    // With a largest mode of 4096 KB this asks for 4097. Without VESA LargestModeKB is 0, and 1 KB
    // is asked for.
    const std::uint32_t need = LargestModeKB() + 1u;
    const std::uint32_t avail = store_.LargestFreeKB();
    if (avail <= 1) return;
    const std::uint32_t kb = avail <= need ? avail : need;
    // Stays 0 on each path that gets no block.
    storeBytes_ = store_.Allocate(static_cast<std::int32_t>(kb * 1024u)) ? store_.size() : 0;
}

GraphicsDevice::~GraphicsDevice() = default;  // the store frees its block

bool GraphicsDevice::VesaPresent() {
    std::array<std::uint8_t, 256> block{};
    // A good return code is not enough; the block must also carry the signature.
    return VesaGetInfo(machine_, block) == kVesaOk && std::memcmp(block.data(), "VESA", 4) == 0;
}

bool GraphicsDevice::ModeSupported(std::uint16_t mode) {
    if (!VesaPresent()) return false;
    std::array<std::uint8_t, 256> block{};
    return VesaGetModeInfo(machine_, mode, block) == kVesaOk && (Word(block, mode_info::kAttributes) & 1) != 0;
}

std::uint16_t GraphicsDevice::LargestModeKB() {
    std::uint16_t largest = 0;
    for (const VideoModeRow& row : VideoModeTable)
        if (ModeSupported(row.mode) && row.storeKB > largest) largest = row.storeKB;
    return largest;
}

std::uint32_t GraphicsDevice::ColourCount() const {
    switch (bits_) {
        case 8: return 256;
        case 15: return 32768;
        case 16: return 65536;
        case 24: return 16777216;
        default: return 0;
    }
}

ErrorCode GraphicsDevice::SetVesaMode(std::uint16_t mode) {
    if (!VesaPresent()) return ErrorCode::NoVesa;
    std::array<std::uint8_t, 256> block{};
    const std::uint16_t ax = VesaGetModeInfo(machine_, mode, block);
    bytesPerLine_ = Word(block, mode_info::kBytesPerLine);
    bankWindow_.granularityKB = Word(block, mode_info::kGranularityKB);
    // Window A is taken when it can be written, otherwise B; the number and segment must name the
    // same window, since one is used to move it and the other to reach it.
    if (block[mode_info::kWindowAAttributes] & kWindowWritable) {
        bankWindow_.number = 0;
        bankWindow_.segment = Word(block, mode_info::kWindowASegment);
    } else {
        bankWindow_.number = 1;
        bankWindow_.segment = Word(block, mode_info::kWindowBSegment);
    }
    // Until a mode is set, nothing of the old geometry may be drawn with the new fields.
    ClipToMode(0, 0);
    // The block starts zeroed, so bit 0, which marks a mode as supported, is clear unless the
    // query filled it in.
    if (ax != kVesaOk || (Word(block, mode_info::kAttributes) & 1) == 0) return ErrorCode::ModeUnsupported;
    if (VesaSetMode(machine_, mode) != kVesaOk) return ErrorCode::ModeUnsupported;
    bankWindow_.sizeBytes = static_cast<std::int32_t>(Word(block, mode_info::kWindowSizeKB)) * 1024;
    // Always placed, so that the bank cache starts out true.
    bankWindow_.bank = 0;
    bankWindow_.position = 0;
    std::uint16_t dx = 0;
    if (VesaWindowControl(machine_, 0, bankWindow_.number, dx) == kVesaOk)
        AttachWindow();
    else
        window_ = nullptr;
    // Drawing becomes possible again only here, after the window has been placed.
    ClipToMode(Word(block, mode_info::kWidth), Word(block, mode_info::kHeight));
    return ErrorCode::NoError;
}

void GraphicsDevice::SetBiosMode(std::uint8_t mode) {
    BiosSetMode(machine_, mode);
    // Bit 7 of a BIOS mode number only asks to keep video memory, so 93h counts as 13h.
    if ((mode & 0x7F) == 0x13) {
        // The BIOS mode shows the first 64 KiB at A000h: bank 0.
        bankWindow_.bank = 0;
        bankWindow_.position = 0;
        window_ = VideoWindow(machine_, 0xA000, true);
        ClipToMode(320, 200);
    } else {
        // Any other mode, such as text mode 03h, leaves nothing to draw on.
        ClipToMode(0, 0);
    }
}

ErrorCode GraphicsDevice::SetGraphMode(std::uint16_t x, std::uint16_t y, std::uint8_t requestedBits) {
    status_ = ErrorCode::NoError;
    const ResolutionClass cx = ClassOf(x, &Resolution::width);
    if (cx.index == 0) status_ = ErrorCode::ModeUnsupported; else maxX_ = cx.limit;
    const ResolutionClass cy = ClassOf(y, &Resolution::height);
    if (cy.index == 0) status_ = ErrorCode::ModeUnsupported; else maxY_ = cy.limit;
    const int d = DepthIndex(requestedBits);
    if (d < 0) status_ = ErrorCode::ModeUnsupported;
    if (status_ != ErrorCode::NoError) return ErrorCode::ModeUnsupported;

    // The mode must hold both directions, so the larger class decides, while maxX_ and maxY_ keep
    // their own limits and the drawing area can be smaller than the mode. Classes 2 and 3 at 16
    // bits (d = 2) give r = 3 and row 13, mode 114h.
    const int r = cx.index > cy.index ? cx.index : cy.index;
    const auto row = static_cast<std::uint16_t>(d * 5 + r);
    const std::uint16_t mode = VideoModeTable[row - 1].mode;
    // Only row 1, mode 13h, is below 100h, which is why its line length and segment can be fixed
    // here.
    if (mode < 0x100) {
        SetBiosMode(static_cast<std::uint8_t>(mode));
        bytesPerLine_ = 320;
        bankWindow_.bank = 0;
        bankWindow_.segment = 0xA000;
    } else {
        status_ = SetVesaMode(mode);
        // The old mode's geometry no longer matches the fields: draw nothing until a mode is set.
        if (status_ != ErrorCode::NoError) ClipToMode(0, 0);
    }
    bits_ = requestedBits;
    // 0 tells the store functions and callers that no table mode is known.
    modeIndex_ = status_ == ErrorCode::NoError ? row : 0;
    return status_;
}

ErrorCode GraphicsDevice::SetModeByIndex(std::uint16_t row) {
    // A row outside 1..20 is refused before anything changes, status() included.
    if (row < 1 || row > kVideoModeRows) return ErrorCode::ModeUnsupported;
    const VideoModeRow& r = VideoModeTable[row - 1];
    return SetGraphMode(r.width, r.height, r.bits);
}

// Depends on bankWindow_.segment, so it has to run again whenever the segment changes.
void GraphicsDevice::AttachWindow() { window_ = VideoWindow(machine_, bankWindow_.segment, true); }

void GraphicsDevice::ClipToMode(std::uint16_t width, std::uint16_t height) {
    clipWidth_ = width;
    clipHeight_ = height;
}

}  // namespace vessantor
