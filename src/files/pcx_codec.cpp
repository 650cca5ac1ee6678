#include "files/pcx_codec.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "files/pcx_format.hpp"
#include "graphics/graphics_device.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"

namespace vessantor {

namespace {

// The largest rectangle a mode can hold: x up to the line buffer's end,
// y up to the largest mode's size (both as SetGraphMode still accepts them).
constexpr std::uint16_t kLargestX = kScanLinePixels - 1;
constexpr std::uint16_t kLargestY = 1024;

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FileHandle OpenForReading(const std::string& dosName) {
    return FileHandle(std::fopen(HostPathFor(dosName).c_str(), "rb"), std::fclose);
}

// The transfer buffer lives for one operation; a refused allocation is the
// same as too little heap.
std::unique_ptr<std::uint8_t[]> AllocateTransferBuffer(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size]);
}

// Such a file could not be read back: its size would not even fit the
// header's width and height words.
bool FitsAMode(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
    return x1 <= x2 && y1 <= y2 && x2 <= kLargestX && y2 <= kLargestY;
}

int PlanesForDepth(std::uint8_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 4:
        case 8: return 1;
        case 15:
        case 16:
        case 24: return 3;
        default: return 0;
    }
}

class FileSink final : public RunLengthSink {
public:
    explicit FileSink(ReplacingFile& file) : file_(file) {}
    void WriteBlock(std::span<const std::uint8_t> block) override { file_.Write(block); }

private:
    ReplacingFile& file_;
};

// Byte `plane` of each pixel x1..x2 of row y, as GetPixel delivers it
// (red, green, blue; the palette index in byte 0 in 256-colour modes).
void ReadPlaneLines(GraphicsDevice& device, int y, int x1, int x2, int planes,
                    std::array<std::vector<std::uint8_t>, 3>& planeLines) {
    for (int x = x1; x <= x2; ++x) {
        PixelColour colour;
        device.GetPixel(x, y, colour);
        const auto at = static_cast<std::size_t>(x - x1);
        const std::uint8_t bytes[3] = {colour.red, colour.green, colour.blue};
        for (int p = 0; p < planes; ++p) planeLines[static_cast<std::size_t>(p)][at] = bytes[p];
    }
}

std::array<std::uint8_t, kPcxPaletteTrailer> PaletteTrailer(const Palette& palette) {
    std::array<std::uint8_t, kPcxPaletteTrailer> trailer{};
    trailer[0] = kPcxPaletteMarker;
    for (std::size_t i = 0; i < palette.size(); ++i)
        trailer[1 + i] = static_cast<std::uint8_t>(palette[i] << 2);
    return trailer;
}

// A true-colour picture takes the deepest mode the card offers for its size;
// without any it is shown with 256 colours, its blue values as indexes.
ErrorCode SetModeForPicture(GraphicsDevice& device, const PcxHeader& header) {
    if (header.planes == 1) return device.SetGraphMode(header.xmax, header.ymax, 8);
    if (header.planes != 3) return ErrorCode::ModeUnsupported;
    ErrorCode result = ErrorCode::NoError;
    for (const std::uint8_t bits : {24, 16, 15, 8}) {
        result = device.SetGraphMode(header.xmax, header.ymax, bits);
        if (result == ErrorCode::NoError) break;
    }
    return result;
}

// Loads the palette block when the file ends with one; a file without it is
// shown with the palette already loaded.
ErrorCode LoadPaletteTrailer(GraphicsDevice& device, std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return ErrorCode::DiskError;
    const long size = std::ftell(file);
    if (size < 0) return ErrorCode::DiskError;
    if (size < static_cast<long>(kPcxPaletteTrailer)) return ErrorCode::NoError;
    std::array<std::uint8_t, kPcxPaletteTrailer> trailer{};
    if (std::fseek(file, size - static_cast<long>(kPcxPaletteTrailer), SEEK_SET) != 0 ||
        std::fread(trailer.data(), 1, trailer.size(), file) != trailer.size())
        return ErrorCode::DiskError;
    if (trailer[0] != kPcxPaletteMarker) return ErrorCode::NoError;
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(trailer[1 + i] >> 2);
    device.SetPalette(palette);
    return ErrorCode::NoError;
}

// Plane p of a true-colour file goes to byte 2 - p of each frame pixel (red
// into byte 2); a 256-colour file's index goes to byte 0.
bool DecodeRow(BlockReader& reader, const PcxHeader& header, std::span<std::uint8_t> frameBytes) {
    for (int p = 0; p < header.planes; ++p) {
        const std::size_t channel = header.planes == 1 ? 0 : static_cast<std::size_t>(2 - p);
        if (!DecodePlaneLine(reader, header.xmin, header.xmax, frameBytes, 3, channel)) return false;
    }
    return true;
}

void FillScanLine(std::span<const std::uint8_t> frameBytes, int x1, int x2, ScanLine& line) {
    for (int x = x1; x <= x2 && x < kScanLinePixels; ++x) {
        const auto at = static_cast<std::size_t>(x) * 3;
        line[x] = FramePixel{frameBytes[at], frameBytes[at + 1], frameBytes[at + 2]};
    }
}

ErrorCode DrawPicture(GraphicsDevice& device, const PcxHeader& header, BlockReader& reader) {
    std::vector<std::uint8_t> frameBytes(kScanLineBytes);
    auto line = std::make_unique<ScanLine>();
    for (int y = header.ymin; y <= header.ymax; ++y) {
        if (!DecodeRow(reader, header, frameBytes)) return ErrorCode::DiskError;
        FillScanLine(frameBytes, header.xmin, header.xmax, *line);
        device.PutLine(y, header.xmin, header.xmax, *line);
    }
    return ErrorCode::NoError;
}

}  // namespace

PcxCodec::PcxCodec(FreeHeapQuery freeHeap)
    : freeHeap_(std::move(freeHeap)),
      transferBufferSize_(freeHeap_() > kLargeTransferBuffer ? kLargeTransferBuffer : kSmallTransferBuffer) {}

ErrorCode PcxCodec::SavePcx(GraphicsDevice& device, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                            std::uint16_t y2, const std::string& fileName, std::uint8_t bitsPerPixel) {
    if (freeHeap_() <= transferBufferSize_) return ErrorCode::OutOfMemory;
    if (PlanesForDepth(bitsPerPixel) == 0) return ErrorCode::NoError;
    if (!FitsAMode(x1, y1, x2, y2)) return ErrorCode::ModeUnsupported;
    const std::optional<std::string> target = HostPathForSave(fileName);
    if (!target) return ErrorCode::DiskError;
    ReplacingFile file(*target);
    if (!file.Ok()) return ErrorCode::DiskError;
    const ErrorCode written = WritePcx(device, x1, y1, x2, y2, file, bitsPerPixel);
    if (written != ErrorCode::NoError) return written;
    return file.Commit() ? ErrorCode::NoError : ErrorCode::DiskError;
}

ErrorCode PcxCodec::WritePcx(GraphicsDevice& device, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                             std::uint16_t y2, ReplacingFile& file, std::uint8_t bitsPerPixel) {
    if (freeHeap_() <= transferBufferSize_) return ErrorCode::OutOfMemory;
    const int planes = PlanesForDepth(bitsPerPixel);
    if (planes == 0 || !FitsAMode(x1, y1, x2, y2)) return ErrorCode::ModeUnsupported;
    if (!file.Ok()) return ErrorCode::DiskError;
    auto buffer = AllocateTransferBuffer(transferBufferSize_);
    if (!buffer) return ErrorCode::OutOfMemory;
    Palette palette{};
    device.GetPalette(palette);

    const PcxHeaderBytes header = EncodePcxHeader(MakePcxHeader(x1, y1, x2, y2, static_cast<std::uint8_t>(planes)));
    file.Write(header);

    FileSink sink(file);
    RunLengthWriter writer(std::span<std::uint8_t>(buffer.get(), transferBufferSize_), sink);
    const std::size_t width = static_cast<std::size_t>(x2 - x1 + 1);
    std::array<std::vector<std::uint8_t>, 3> planeLines;
    for (int p = 0; p < planes; ++p) planeLines[static_cast<std::size_t>(p)].resize(width);
    for (int y = y1; y <= y2 && file.Ok(); ++y) {
        ReadPlaneLines(device, y, x1, x2, planes, planeLines);
        for (int p = 0; p < planes; ++p) writer.EncodePlaneLine(planeLines[static_cast<std::size_t>(p)]);
    }
    writer.Flush();
    if (planes == 1) file.Write(PaletteTrailer(palette));
    return file.Ok() ? ErrorCode::NoError : ErrorCode::DiskError;
}

std::optional<PcxHeader> ReadPcxHeader(const std::string& fileName) {
    const FileHandle file = OpenForReading(fileName);
    if (!file) return std::nullopt;
    PcxHeaderBytes headerBytes{};
    if (std::fread(headerBytes.data(), 1, headerBytes.size(), file.get()) != headerBytes.size()) return std::nullopt;
    return DecodePcxHeader(headerBytes);
}

ErrorCode PcxCodec::LoadPcx(GraphicsDevice& device, const std::string& fileName) {
    if (freeHeap_() < transferBufferSize_) return ErrorCode::OutOfMemory;
    const FileHandle file = OpenForReading(fileName);
    if (!file) return ErrorCode::DiskError;
    PcxHeaderBytes headerBytes{};
    if (std::fread(headerBytes.data(), 1, headerBytes.size(), file.get()) != headerBytes.size())
        return ErrorCode::DiskError;
    const PcxHeader header = DecodePcxHeader(headerBytes);
    if (header.manufacturer != kPcxManufacturer || header.bitsPerPlane != kPcxBitsPerPlane)
        return ErrorCode::NotOwnPcx;
    // Never written by us, and no picture to show: refuse before the mode
    // changes rather than report an empty screen as a loaded picture.
    if (header.xmin > header.xmax || header.ymin > header.ymax) return ErrorCode::NotOwnPcx;

    const ErrorCode mode = SetModeForPicture(device, header);
    if (mode != ErrorCode::NoError) return mode;

    auto buffer = AllocateTransferBuffer(transferBufferSize_);
    if (!buffer) return ErrorCode::OutOfMemory;
    if (header.planes == 1) {
        const ErrorCode palette = LoadPaletteTrailer(device, file.get());
        if (palette != ErrorCode::NoError) return palette;
    }
    if (std::fseek(file.get(), static_cast<long>(kPcxHeaderSize), SEEK_SET) != 0) return ErrorCode::DiskError;
    BlockReader reader(file.get(), std::span<std::uint8_t>(buffer.get(), transferBufferSize_));
    return DrawPicture(device, header, reader);
}

}  // namespace vessantor
