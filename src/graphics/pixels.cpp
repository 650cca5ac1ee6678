// Pixels and rows through the 64 KiB bank window. Offsets are linear frame
// buffer offsets; the bank is offset >> 16 and the window address its low 16
// bits. Everything is clipped to the mode in use before an offset is formed,
// and the window pointer is null whenever there is nothing to address.
#include <algorithm>
#include <cstring>

#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"
#include "platform/vesa.hpp"

namespace vessantor {

namespace {

// Moves pixels between colour values, row buffers and banked video memory, singly or a row at a
// time. The drawing and reading calls clip first, then form y * bytesPerLine_ + x * pixel bytes
// and hand that offset to the byte, triple or block helpers. Those helpers share bankWindow_ and
// window_, so they call SetBank before using the pointer. ClipRow serves callers whose buffers are
// indexed by screen x, ClipRun those whose run starts at the caller's first pixel. Cover and
// Uncover use the same block copies to keep a stack of saved rectangles in machine_.video.
constexpr std::uint32_t kBankBytes = 0x10000;
constexpr std::uint32_t kAddressMask = 0xFFFF;

}  // namespace

// Converts a 64 KiB bank number into the card's own granularity units and asks for that position.
// With a granularity of 4 KiB, bank 3 becomes 3 * 64 / 4 = position 48.
void GraphicsDevice::MoveWindow(std::uint16_t bank) {
    bankWindow_.bank = bank;
    // A granularity of 0 counts as 64 KiB, which avoids a division by zero and makes position
    // equal to bank.
    const std::uint32_t units = bankWindow_.granularityKB != 0 ? bankWindow_.granularityKB : 64;
    bankWindow_.position = static_cast<std::uint16_t>(std::uint32_t{bank} * 64u / units);
    std::uint16_t dx = bankWindow_.position;
    if (VesaWindowControl(machine_, 0, bankWindow_.number, dx) == kVesaOk)
        AttachWindow();
    else
        window_ = nullptr;  // a position the card refused: write nothing to a wrong bank
}

// The write counter moves on even when window_ is null and no byte is stored.
void GraphicsDevice::PutByte(std::uint32_t offset, std::uint8_t value) {
    SetBank(static_cast<std::uint16_t>(offset >> 16));
    if (window_ != nullptr) window_[offset & kAddressMask] = value;
    ++machine_.video.screenWrites;
}

// With no window the result is 0, the same value ReadBytes fills in.
std::uint8_t GraphicsDevice::GetByte(std::uint32_t offset) {
    SetBank(static_cast<std::uint16_t>(offset >> 16));
    return window_ != nullptr ? window_[offset & kAddressMask] : 0;
}

// A 3-byte pixel may straddle a bank boundary: the bank moves on after the
// byte at address FFFFh.
void GraphicsDevice::Put3(std::uint32_t offset, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    SetBank(static_cast<std::uint16_t>(offset >> 16));
    const std::uint32_t address = offset & kAddressMask;
    // Address FFFDh is the last at which all three bytes fit, at FFFDh, FFFEh and FFFFh; from
    // FFFEh on the third belongs to the next bank.
    if (address < 0xFFFE) {
        if (window_ != nullptr) {
            window_[address] = b0;
            window_[address + 1] = b1;
            window_[address + 2] = b2;
        }
        ++machine_.video.screenWrites;
        return;
    }
    // PutByte selects the bank for each byte separately. This path adds three to screenWrites
    // where the fast path adds one.
    PutByte(offset, b0);
    PutByte(offset + 1, b1);
    PutByte(offset + 2, b2);
}

void GraphicsDevice::Get3(std::uint32_t offset, std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b2) {
    SetBank(static_cast<std::uint16_t>(offset >> 16));
    const std::uint32_t address = offset & kAddressMask;
    if (address < 0xFFFE) {
        const bool ok = window_ != nullptr;
        b0 = ok ? window_[address] : 0;
        b1 = ok ? window_[address + 1] : 0;
        b2 = ok ? window_[address + 2] : 0;
        return;
    }
    b0 = GetByte(offset);
    b1 = GetByte(offset + 1);
    b2 = GetByte(offset + 2);
}

void GraphicsDevice::PutPixel(std::int32_t x, std::int32_t y, PixelColour colour) {
    // A negative coordinate becomes a huge unsigned number, so one comparison rejects both sides.
    if (static_cast<std::uint32_t>(x) >= clipWidth_ || static_cast<std::uint32_t>(y) >= clipHeight_) return;
    const std::uint32_t row = static_cast<std::uint32_t>(y) * bytesPerLine_;
    const auto ux = static_cast<std::uint32_t>(x);
    switch (bits_) {
        case 8: PutByte(row + ux, colour.red); break;
        case 15:
        case 16: {
            // Red 255, green 128, blue 64 in 16 bits gives F800h + 0400h + 0008h = FC08h, stored
            // as 08h and then FCh.
            const std::uint16_t w = bits_ == 16 ? PackRgb16(colour.red, colour.green, colour.blue)
                                                : PackRgb15(colour.red, colour.green, colour.blue);
            const std::uint32_t offset = row + 2 * ux;
            PutByte(offset, static_cast<std::uint8_t>(w & 0xFF));
            PutByte(offset + 1, static_cast<std::uint8_t>(w >> 8));
            break;
        }
        case 24: Put3(row + 3 * ux, colour.blue, colour.green, colour.red); break;
        default: break;
    }
}

// A pixel outside the mode reads as zero rather than leaving the caller's old colour, except that
// 8-bit modes touch only red.
void GraphicsDevice::GetPixel(std::int32_t x, std::int32_t y, PixelColour& colour) {
    const bool inside = static_cast<std::uint32_t>(x) < clipWidth_ && static_cast<std::uint32_t>(y) < clipHeight_;
    // For a negative y this product is meaningless but harmless: unsigned arithmetic wraps, and
    // row is used only when inside is true.
    const std::uint32_t row = static_cast<std::uint32_t>(y) * bytesPerLine_;
    const auto ux = static_cast<std::uint32_t>(x);
    switch (bits_) {
        case 8: colour.red = inside ? GetByte(row + ux) : 0; break;
        case 15:
        case 16: {
            std::uint16_t w = 0;
            if (inside) {
                const std::uint32_t offset = row + 2 * ux;
                // C++ does not fix which GetByte runs first; either order works because each call
                // selects its own bank.
                w = static_cast<std::uint16_t>(GetByte(offset) | (GetByte(offset + 1) << 8));
            }
            colour = bits_ == 16 ? UnpackRgb16(w) : UnpackRgb15(w);
            break;
        }
        case 24:
            if (inside)
                Get3(row + 3 * ux, colour.blue, colour.green, colour.red);
            else
                colour = PixelColour{};
            break;
        default: colour = PixelColour{}; break;
    }
}

// Cuts x1..x2 of row y to the pixels that lie in the mode, in its row of
// bytesPerLine and in a line buffer. False when nothing is left.
bool GraphicsDevice::ClipRow(std::int32_t y, std::int32_t& x1, std::int32_t& x2, int pixelBytes) const {
    // Rejecting a pixel size of 0 here also protects the division below.
    if (pixelBytes == 0 || static_cast<std::uint32_t>(y) >= clipHeight_) return false;
    std::int64_t last = std::min<std::int64_t>(clipWidth_, kScanLinePixels) - 1;
    // Only whole pixels count: 2048 bytes per line at 3 bytes each hold 682 pixels, so the last
    // column is 681.
    last = std::min<std::int64_t>(last, bytesPerLine_ / pixelBytes - 1);
    // The caller's x1 and x2 are changed even when the answer is false, so a caller that still
    // needs the original range must use it or copy it beforehand.
    x1 = std::max(x1, 0);
    x2 = static_cast<std::int32_t>(std::min<std::int64_t>(x2, last));
    return x1 <= x2;
}

// Copies a run of bytes into video memory: one block move per bank it
// touches, so a row (at most 3843 bytes) takes one or two.
void GraphicsDevice::WriteBytes(std::uint32_t start, const std::uint8_t* bytes, std::uint32_t count) {
    // Counts one write per run, however many banks it crosses.
    ++machine_.video.screenWrites;
    while (count > 0) {
        const std::uint32_t address = start & kAddressMask;
        // A run of 300h bytes from 1FF00h first copies 100h bytes to the end of bank 1, then 200h
        // from the start of bank 2.
        const std::uint32_t n = std::min(count, kBankBytes - address);
        SetBank(static_cast<std::uint16_t>(start >> 16));
        // Without a window this part is skipped, but the run still advances, so later banks get
        // their own bytes.
        if (window_ != nullptr) std::memcpy(window_ + address, bytes, n);
        start += n;
        bytes += n;
        count -= n;
    }
}

void GraphicsDevice::ReadBytes(std::uint32_t start, std::uint8_t* bytes, std::uint32_t count) {
    while (count > 0) {
        const std::uint32_t address = start & kAddressMask;
        const std::uint32_t n = std::min(count, kBankBytes - address);
        SetBank(static_cast<std::uint16_t>(start >> 16));
        if (window_ != nullptr)
            std::memcpy(bytes, window_ + address, n);
        else
            std::memset(bytes, 0, n);
        start += n;
        bytes += n;
        count -= n;
    }
}

void GraphicsDevice::PutLine(std::int32_t y, std::int32_t x1, std::int32_t x2, const ScanLine& line) {
    const int size = BytesPerPixel(bits_);
    if (!ClipRow(y, x1, x2, size)) return;
    // Left uninitialised because only the first count * size bytes are filled and sent. ClipRow
    // limits the run to kScanLinePixels, so even 3-byte pixels fit.
    std::array<std::uint8_t, kScanLineBytes> bytes;
    const auto count = static_cast<std::uint32_t>(x2 - x1 + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The line is indexed by screen column, so after clipping the source pixel still matches
        // its place on screen.
        const FramePixel& p = line[x1 + static_cast<std::int32_t>(i)];
        switch (bits_) {
            case 8: bytes[i] = p.blue; break;
            case 15:
            case 16: {
                const std::uint16_t w = bits_ == 16 ? PackRgb16(p.red, p.green, p.blue) : PackRgb15(p.red, p.green, p.blue);
                bytes[2 * i] = static_cast<std::uint8_t>(w & 0xFF);
                bytes[2 * i + 1] = static_cast<std::uint8_t>(w >> 8);
                break;
            }
            // Only 24 bits arrives here, since ClipRow has turned away depths with no pixel size.
            default:
                bytes[3 * i] = p.blue;
                bytes[3 * i + 1] = p.green;
                bytes[3 * i + 2] = p.red;
                break;
        }
    }
    const std::uint32_t start = static_cast<std::uint32_t>(y) * bytesPerLine_ + static_cast<std::uint32_t>(x1) * size;
    WriteBytes(start, bytes.data(), count * size);
}

// Cuts the run of `count` pixels from x1 on to the pixels PutPixel would
// write: inside the mode's width and height, and nothing else (x1 + count
// may lie beyond the 32-bit range).
bool GraphicsDevice::ClipRun(std::int32_t y, std::int32_t x1, std::int32_t count, std::int32_t& from,
                             std::int32_t& to) const {
    if (count <= 0 || static_cast<std::uint32_t>(y) >= clipHeight_ || clipWidth_ == 0) return false;
    // Ten pixels from x1 = -5 end at column 4, so from..to becomes 0..4. The sum is 64-bit so that
    // a large x1 cannot overflow it.
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{x1} + count, clipWidth_) - 1;
    from = std::max(x1, 0);
    // count is at least 1, so last is never below x1 and fits 32 bits.
    to = static_cast<std::int32_t>(last);
    return from <= last;
}

// The bytes must already be in the format of the current mode, with the pixel for x1 first.
void GraphicsDevice::PutFrameRow(std::int32_t y, std::int32_t x1, std::int32_t count, const std::uint8_t* bytes) {
    const int size = BytesPerPixel(bits_);
    std::int32_t from = 0, to = 0;
    if (size == 0 || !ClipRun(y, x1, count, from, to)) return;
    // Steps over the pixels cut off at the left: x1 = -5 in a 24-bit mode skips 15 bytes. The
    // difference is taken in 64 bits because x1 may be near the lowest 32-bit value.
    const auto skipped = static_cast<std::size_t>(std::int64_t{from} - x1) * static_cast<std::size_t>(size);
    const std::uint32_t start =
        static_cast<std::uint32_t>(y) * bytesPerLine_ + static_cast<std::uint32_t>(from) * static_cast<std::uint32_t>(size);
    WriteBytes(start, bytes + skipped, static_cast<std::uint32_t>(to - from + 1) * static_cast<std::uint32_t>(size));
}

void GraphicsDevice::PutPixelRow(std::int32_t y, std::int32_t x1, std::int32_t count, const PixelColour* pixels) {
    const int size = BytesPerPixel(bits_);
    std::int32_t from = 0, to = 0;
    // Clipping before packing keeps the loop from converting pixels that would not be shown;
    // PutFrameRow clips each stretch again without changing it.
    if (size == 0 || !ClipRun(y, x1, count, from, to)) return;
    // Packed a stretch at a time into a buffer of one line's bytes.
    std::array<std::uint8_t, kScanLineBytes> bytes;
    constexpr std::int32_t kStretch = kScanLinePixels;
    const PixelColour* pixel = pixels + (std::int64_t{from} - x1);
    for (std::int32_t x = from; x <= to;) {
        // A run of 3000 visible pixels goes out as 1281, 1281 and 438.
        const std::int32_t n = std::min(kStretch, to - x + 1);
        for (std::int32_t i = 0; i < n; ++i) StoreFrameBytes(&bytes[static_cast<std::size_t>(i * size)], FrameBytesOf(bits_, *pixel++), size);
        PutFrameRow(y, x, n, bytes.data());
        x += n;
    }
}

void GraphicsDevice::GetRawLine(std::int32_t y, std::int32_t x1, std::int32_t x2, RawLine& line) {
    // The depth is recorded first, so PutRawLine can interpret the row later. An unsupported depth
    // leaves data as it was.
    line.bits = bits_;
    const int size = BytesPerPixel(bits_);
    if (size == 0) return;
    // Pixels of the buffer that lie outside the mode read as 0.
    const std::int32_t from = std::max(x1, 0);
    const std::int32_t to = std::min(x2, kScanLinePixels - 1);
    // Must come before ClipRow, which narrows x1 and x2 and may end the call. Bytes of pixels
    // outside the requested range keep their old contents.
    if (from <= to) std::memset(&line.data[static_cast<std::size_t>(from) * size], 0, static_cast<std::size_t>(to - from + 1) * size);
    if (!ClipRow(y, x1, x2, size)) return;
    const std::uint32_t start = static_cast<std::uint32_t>(y) * bytesPerLine_ + static_cast<std::uint32_t>(x1) * size;
    ReadBytes(start, &line.data[static_cast<std::size_t>(x1) * size], static_cast<std::uint32_t>(x2 - x1 + 1) * size);
}

void GraphicsDevice::PutRawLine(std::int32_t y, std::int32_t x1, std::int32_t x2, const RawLine& line) {
    // The pixel size comes from the line, not from bits_, and the bytes are copied without
    // conversion, so the line's depth has to match the mode.
    const int size = BytesPerPixel(line.bits);
    if (!ClipRow(y, x1, x2, size)) return;
    const std::uint32_t start = static_cast<std::uint32_t>(y) * bytesPerLine_ + static_cast<std::uint32_t>(x1) * size;
    WriteBytes(start, &line.data[static_cast<std::size_t>(x1) * size], static_cast<std::uint32_t>(x2 - x1 + 1) * size);
}

// Saves what lies under a rectangle before something is drawn over it, as one span of raw bytes
// per visible row.
void GraphicsDevice::Cover(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    CoveredArea area;
    const int size = BytesPerPixel(bits_);
    for (std::int32_t y = y1; size > 0 && y <= y2; ++y) {
        // Fresh copies for each row, because ClipRow rewrites its arguments.
        std::int32_t from = x1;
        std::int32_t to = x2;
        if (!ClipRow(y, from, to, size)) continue;
        CoveredSpan span;
        span.offset = static_cast<std::size_t>(y) * bytesPerLine_ + static_cast<std::size_t>(from) * size;
        span.bytes.resize(static_cast<std::size_t>(to - from + 1) * size);
        ReadBytes(static_cast<std::uint32_t>(span.offset), span.bytes.data(), static_cast<std::uint32_t>(span.bytes.size()));
        area.spans.push_back(std::move(span));
    }
    // Pushed even when no row was visible, so each Cover still pairs with one Uncover.
    machine_.video.covered.push_back(std::move(area));
}

std::size_t GraphicsDevice::CoveredAreas() const { return machine_.video.covered.size(); }

// Puts back the newest saved area; does nothing when none is left, and SaveScreen repeats it until
// the stack is empty.
void GraphicsDevice::Uncover() {
    std::vector<CoveredArea>& covered = machine_.video.covered;
    if (covered.empty()) return;
    // Last in, first out matters where areas overlap: the newer one holds pixels of the older
    // overlay, which the older one then replaces with the picture beneath.
    const CoveredArea area = std::move(covered.back());
    covered.pop_back();
    // Spans were clipped when saved and carry linear offsets, so they are written back directly.
    // They fit only the mode and line length in use when Cover ran.
    for (const CoveredSpan& span : area.spans)
        WriteBytes(static_cast<std::uint32_t>(span.offset), span.bytes.data(), static_cast<std::uint32_t>(span.bytes.size()));
}

}  // namespace vessantor
