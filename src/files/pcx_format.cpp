/*
 * Turns PCX headers into their 128 bytes and back, and codes and decodes the runs of plane lines.
 * On the way out RunLengthWriter gathers coded bytes in a block owned by the caller and hands it
 * to the sink when it runs short of room; the caller must Flush after the last line. On the way in
 * DecodePlaneLine draws single bytes from a BlockReader, which refills its block from the file as
 * needed. Both directions keep their place in the block between lines, so one writer or reader has
 * to serve the whole picture.
 */
#include "files/pcx_format.hpp"

namespace vessantor {

namespace {

// Words are stored low byte first, whatever the host's own order: 1281 is 0x0501 and becomes 01
// 05.
void PutWord(PcxHeaderBytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetWord(const PcxHeaderBytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

PcxHeader MakePcxHeader(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2, std::uint8_t planes) {
    PcxHeader header;
    header.xmin = x1;
    header.ymin = y1;
    header.xmax = x2;
    header.ymax = y2;
    // Both ends belong to the rectangle, so x from 0 to 639 gives 640. The corners must be in
    // order, or the result wraps; WritePcx checks that beforehand.
    const auto width = static_cast<std::uint16_t>(x2 - x1 + 1);
    header.horizontalResolution = width;
    header.verticalResolution = static_cast<std::uint16_t>(y2 - y1 + 1);
    header.planes = planes;
    // Left odd on purpose: readers of our files take the line length from here.
    header.bytesPerPlaneLine = width;
    return header;
}

PcxHeaderBytes EncodePcxHeader(const PcxHeader& header) {
    PcxHeaderBytes bytes{};
    bytes[pcx_offset::manufacturer] = header.manufacturer;
    bytes[pcx_offset::version] = header.version;
    bytes[pcx_offset::encoding] = header.encoding;
    bytes[pcx_offset::bitsPerPlane] = header.bitsPerPlane;
    PutWord(bytes, pcx_offset::xmin, header.xmin);
    PutWord(bytes, pcx_offset::ymin, header.ymin);
    PutWord(bytes, pcx_offset::xmax, header.xmax);
    PutWord(bytes, pcx_offset::ymax, header.ymax);
    PutWord(bytes, pcx_offset::horizontalResolution, header.horizontalResolution);
    PutWord(bytes, pcx_offset::verticalResolution, header.verticalResolution);
    bytes[pcx_offset::planes] = header.planes;
    PutWord(bytes, pcx_offset::bytesPerPlaneLine, header.bytesPerPlaneLine);
    PutWord(bytes, pcx_offset::paletteInterpretation, header.paletteInterpretation);
    // The length byte sits at offset 70 and the 57 characters at 71 to 127, which ends exactly at
    // the header's last byte.
    bytes[pcx_offset::signature] = static_cast<std::uint8_t>(kPictureSignature.size());
    for (std::size_t i = 0; i < kPictureSignature.size(); ++i)
        bytes[pcx_offset::signature + 1 + i] = static_cast<std::uint8_t>(kPictureSignature[i]);
    return bytes;
}

// Takes the fields as they stand and judges none of them; LoadPcx does the checking before it uses
// them.
PcxHeader DecodePcxHeader(const PcxHeaderBytes& bytes) {
    PcxHeader header;
    header.manufacturer = bytes[pcx_offset::manufacturer];
    header.version = bytes[pcx_offset::version];
    header.encoding = bytes[pcx_offset::encoding];
    header.bitsPerPlane = bytes[pcx_offset::bitsPerPlane];
    header.xmin = GetWord(bytes, pcx_offset::xmin);
    header.ymin = GetWord(bytes, pcx_offset::ymin);
    header.xmax = GetWord(bytes, pcx_offset::xmax);
    header.ymax = GetWord(bytes, pcx_offset::ymax);
    header.horizontalResolution = GetWord(bytes, pcx_offset::horizontalResolution);
    header.verticalResolution = GetWord(bytes, pcx_offset::verticalResolution);
    header.planes = bytes[pcx_offset::planes];
    header.bytesPerPlaneLine = GetWord(bytes, pcx_offset::bytesPerPlaneLine);
    header.paletteInterpretation = GetWord(bytes, pcx_offset::paletteInterpretation);
    return header;
}

void RunLengthWriter::EncodePlaneLine(std::span<const std::uint8_t> values) {
    if (values.empty()) return;
    std::uint8_t previous = values[0];
    int count = 1;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // A run also ends at 63, the most that the six count bits hold. Seventy pixels of value 5
        // become FF 05 C7 05, a run of 63 and one of 7.
        if (values[i] == previous && count < kPcxLongestRun) {
            ++count;
            continue;
        }
        EmitRun(count, previous);
        previous = values[i];
        count = 1;
    }
    // The loop emits a run only when the next one begins, so the last is still pending here.
    EmitRun(count, previous);
}

// A lone 5 is written as 05, but a lone 0xC1 as C1 C1, since bare it would read as a run header.
// The block must hold at least two bytes.
void RunLengthWriter::EmitRun(int count, std::uint8_t value) {
    // A run takes at most two bytes, so two free bytes are always enough.
    if (block_.size() - used_ < 2) Flush();
    // A lone 0xC0 gets a header too: many readers take a bare 0xC0 for an empty run.
    if (count == 1 && value < kPcxRunFlag) {
        Append(value);
        return;
    }
    Append(static_cast<std::uint8_t>(kPcxRunFlag + count));
    Append(value);
}

void RunLengthWriter::Flush() {
    if (used_ == 0) return;
    sink_.WriteBlock(block_.first(used_));
    used_ = 0;
}

bool BlockReader::Next(std::uint8_t& byte) {
    // Both positions start at 0, so the first call fills the block.
    if (position_ == filled_ && !Refill()) return false;
    byte = block_[position_++];
    return true;
}

bool BlockReader::Refill() {
    if (failed_ || file_ == nullptr || block_.empty()) {
        failed_ = true;
        return false;
    }
    filled_ = std::fread(block_.data(), 1, block_.size(), file_);
    position_ = 0;
    // A short block is still used to its end; only a read that brings nothing counts as failure,
    // and failed_ then stops further reads.
    if (filled_ == 0) failed_ = true;
    return !failed_;
}

bool DecodePlaneLine(BlockReader& reader, int xmin, int xmax, std::span<std::uint8_t> line, std::size_t stride,
                     std::size_t channel) {
    const auto store = [&](long long x, std::uint8_t value) {
        if (x < 0 || x > xmax) return;
        // With a stride of 3, channel 2 of pixel 10 is byte 32.
        const auto at = static_cast<std::size_t>(x) * stride + channel;
        if (channel < stride && at < line.size()) line[at] = value;
    };
    // Wider than int, so that x can pass xmax even if that is the largest int.
    long long x = xmin;
    while (x <= xmax) {
        std::uint8_t code = 0;
        if (!reader.Next(code)) return false;
        if (code <= kPcxRunFlag) {
            store(x++, code);
            continue;
        }
        std::uint8_t value = 0;
        if (!reader.Next(value)) return false;
        // 0xC7 gives 7. The count is at least 1 here because 0xC0 was handled above, so x moves on
        // with every code.
        const int count = code & 0x3F;
        for (int i = 0; i < count; ++i) store(x + i, value);
        // The full count is added even when the run was cut: with xmax 9, a run of 5 at x 8 stores
        // two pixels, drops three and ends the line at 13.
        x += count;
    }
    return true;
}

}  // namespace vessantor
