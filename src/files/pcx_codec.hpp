#pragma once
// PCX pictures: a rectangle of the screen to a file and back. The only
// picture format of the program; finished drawings are saved as NAME.PCX
// beside NAME.VSR, and a saved picture can be loaded to look at, to zoom into
// or to finish drawing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "files/pcx_format.hpp"
#include "platform/error_code.hpp"

namespace vessantor {

class GraphicsDevice;
class ReplacingFile;

inline constexpr std::uint16_t kLargeTransferBuffer = 30720;
inline constexpr std::uint16_t kSmallTransferBuffer = 10240;
// What the host's heap counts as: always more than any buffer we ask for.
inline constexpr std::int64_t kAmpleHeap = 0x7FFFFFFF;

class PcxCodec {
public:
    // Tells how many bytes of heap are free right now.
    using FreeHeapQuery = std::function<std::int64_t()>;

    // Chooses the transfer-buffer size once, from the heap free now.
    explicit PcxCodec(FreeHeapQuery freeHeap = [] { return kAmpleHeap; });

    // Writes the rectangle x1..x2, y1..y2 (ends included) of the screen to
    // fileName, replacing an existing file only once the new one is complete.
    // bitsPerPixel is the depth of the mode in use: 4 or 8 give a 256-colour
    // file, 15, 16 or 24 a true-colour one; any other value writes nothing
    // and returns NoError. A rectangle that no mode can hold (inverted, or
    // beyond 1281 x 1025 pixels) writes nothing and gives ModeUnsupported.
    ErrorCode SavePcx(GraphicsDevice& device, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2,
                      const std::string& fileName, std::uint8_t bitsPerPixel);

    // The same into a replacing file the caller opened, which is neither
    // completed nor committed here (a picture saved together with its
    // parameters is put in place with them). An unknown depth gives
    // ModeUnsupported and writes nothing: unlike SavePcx, whose quiet
    // NoError is the program's own answer, the caller here would otherwise
    // put an empty picture in place of the old one.
    ErrorCode WritePcx(GraphicsDevice& device, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                       std::uint16_t y2, ReplacingFile& file, std::uint8_t bitsPerPixel);

    // Checks the header, sets a graphics mode for the picture, draws it where
    // the header says and, for 256-colour files, loads its palette. On
    // success the mode stays set. Picture data that ends before the last row
    // gives DiskError, with the rows read so far on the screen.
    ErrorCode LoadPcx(GraphicsDevice& device, const std::string& fileName);

    std::uint16_t transferBufferSize() const { return transferBufferSize_; }

private:
    FreeHeapQuery freeHeap_;
    std::uint16_t transferBufferSize_;
};

// The header of a picture file, without looking further: none when the file
// cannot be read or is too short for a header.
std::optional<PcxHeader> ReadPcxHeader(const std::string& fileName);

}  // namespace vessantor
