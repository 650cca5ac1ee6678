#pragma once
// The PCX file form as this program writes and reads it: the 128-byte header,
// the run-length code of one plane line and the 256-colour palette block.
// Nothing here touches the screen; pcx_codec joins these to the device.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "host/build_version.hpp"

namespace vessantor {

inline constexpr std::size_t kPcxHeaderSize = 128;
inline constexpr std::uint8_t kPcxManufacturer = 10;
inline constexpr std::uint8_t kPcxVersion = 5;
inline constexpr std::uint8_t kPcxRunLengthEncoding = 1;
inline constexpr std::uint8_t kPcxBitsPerPlane = 8;
inline constexpr std::uint8_t kPcxPaletteMarker = 12;
inline constexpr std::size_t kPcxPaletteBytes = 768;
// The marker byte and the palette close a 256-colour file.
inline constexpr std::size_t kPcxPaletteTrailer = 1 + kPcxPaletteBytes;

// Bytes at or above this value are run headers; 0xC0 itself is one pixel.
inline constexpr std::uint8_t kPcxRunFlag = 0xC0;
inline constexpr int kPcxLongestRun = 63;

// Names the writer; fills the header from offset 70 to its end.
inline constexpr std::string_view kPictureSignature =
    "Vessantor " VESSANTOR_VERSION " fractal picture: escape-time, 80-bit maths";
// The signature fills its header field exactly; a version of another length
// needs the text shortened to match.
static_assert(kPictureSignature.size() == 57);

using PcxHeaderBytes = std::array<std::uint8_t, kPcxHeaderSize>;

namespace pcx_offset {
inline constexpr std::size_t manufacturer = 0;
inline constexpr std::size_t version = 1;
inline constexpr std::size_t encoding = 2;
inline constexpr std::size_t bitsPerPlane = 3;
inline constexpr std::size_t xmin = 4;
inline constexpr std::size_t ymin = 6;
inline constexpr std::size_t xmax = 8;
inline constexpr std::size_t ymax = 10;
inline constexpr std::size_t horizontalResolution = 12;
inline constexpr std::size_t verticalResolution = 14;
inline constexpr std::size_t egaPalette = 16;
inline constexpr std::size_t reserved = 64;
inline constexpr std::size_t planes = 65;
inline constexpr std::size_t bytesPerPlaneLine = 66;
inline constexpr std::size_t paletteInterpretation = 68;
inline constexpr std::size_t signature = 70;
}  // namespace pcx_offset

struct PcxHeader {
    std::uint8_t manufacturer = kPcxManufacturer;
    std::uint8_t version = kPcxVersion;
    std::uint8_t encoding = kPcxRunLengthEncoding;
    std::uint8_t bitsPerPlane = kPcxBitsPerPlane;
    std::uint16_t xmin = 0;
    std::uint16_t ymin = 0;
    std::uint16_t xmax = 0;
    std::uint16_t ymax = 0;
    std::uint16_t horizontalResolution = 0;
    std::uint16_t verticalResolution = 0;
    std::uint8_t planes = 1;
    std::uint16_t bytesPerPlaneLine = 0;
    std::uint16_t paletteInterpretation = 1;
};

// The header this program writes for the rectangle x1..x2, y1..y2: the two
// "resolution" words carry width and height, not dots per inch.
PcxHeader MakePcxHeader(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2, std::uint8_t planes);

// Every byte of the result is defined: zero EGA palette, zero reserved byte,
// the signature with its length byte.
PcxHeaderBytes EncodePcxHeader(const PcxHeader& header);
PcxHeader DecodePcxHeader(const PcxHeaderBytes& bytes);

// Collects encoded bytes in a block of fixed size and hands full blocks on,
// so that file traffic stays in large writes.
class RunLengthSink {
public:
    virtual void WriteBlock(std::span<const std::uint8_t> block) = 0;

protected:
    ~RunLengthSink() = default;
};

class RunLengthWriter {
public:
    RunLengthWriter(std::span<std::uint8_t> block, RunLengthSink& sink) : block_(block), sink_(sink) {}

    // Encodes one plane line on its own: no run reaches into the next line.
    void EncodePlaneLine(std::span<const std::uint8_t> values);
    // Hands on whatever the block holds.
    void Flush();

private:
    void EmitRun(int count, std::uint8_t value);
    void Append(std::uint8_t byte) { block_[used_++] = byte; }

    std::span<std::uint8_t> block_;
    RunLengthSink& sink_;
    std::size_t used_ = 0;
};

// Bytes of one open file, read in blocks of the transfer buffer's size. A read
// past the end, or one the system refuses, is an error: Next says false and
// keeps saying it.
class BlockReader {
public:
    BlockReader(std::FILE* file, std::span<std::uint8_t> block) : file_(file), block_(block) {}

    bool Next(std::uint8_t& byte);
    bool failed() const { return failed_; }

private:
    bool Refill();

    std::FILE* file_;
    std::span<std::uint8_t> block_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool failed_ = false;
};

// Decodes one plane line of pixels xmin..xmax into `line`, a row of pixels of
// `stride` bytes each indexed by x, at byte `channel` of every pixel. A run
// that would carry past xmax is cut there; nothing is stored outside `line`.
// False when the data ends first (pixels decoded so far are kept).
bool DecodePlaneLine(BlockReader& reader, int xmin, int xmax, std::span<std::uint8_t> line, std::size_t stride,
                     std::size_t channel);

}  // namespace vessantor
