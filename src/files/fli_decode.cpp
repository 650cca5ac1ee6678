// The player's side of the FLI form: chunk data into the picture. The data
// comes from files of any origin, so every count is checked against what is
// left of the data and of the line before anything is copied.
#include <algorithm>

#include "files/fli_format.hpp"

namespace vessantor {

namespace {

constexpr int kSignBit = 128;

// One line of the picture with the column the next packet starts at.
// Pixels past the line's end are dropped.
class LineCursor {
public:
    LineCursor(FliPicture& picture, std::size_t y) : line_(picture.data() + y * kFliWidth, kFliWidth) {}

    void Skip(std::size_t count) { x_ += count; }
    void Fill(std::size_t count, std::uint8_t value) {
        const std::size_t n = Room(count);
        std::fill_n(line_.begin() + static_cast<std::ptrdiff_t>(x_), n, value);
        x_ += count;
    }
    void Copy(std::span<const std::uint8_t> bytes) {
        const std::size_t n = Room(bytes.size());
        std::copy_n(bytes.begin(), n, line_.begin() + static_cast<std::ptrdiff_t>(x_));
        x_ += bytes.size();
    }

private:
    std::size_t Room(std::size_t count) const { return x_ >= line_.size() ? 0 : std::min(count, line_.size() - x_); }

    std::span<std::uint8_t> line_;
    std::size_t x_ = 0;
};

bool FillPacket(ByteReader& in, LineCursor& line, std::size_t count) {
    const auto value = in.U8();
    if (!value) return false;
    line.Fill(count, *value);
    return true;
}

bool CopyPacket(ByteReader& in, LineCursor& line, std::size_t count) {
    const auto bytes = in.Take(count);
    if (!bytes) return false;
    line.Copy(*bytes);
    return true;
}

// Size bytes below 128 fill in the byte-run code and copy in the line-delta
// code; from 128 on they mean 256 - size pixels of the other kind.
bool BrunPacket(ByteReader& in, LineCursor& line) {
    const auto size = in.U8();
    if (!size) return false;
    return *size < kSignBit ? FillPacket(in, line, *size) : CopyPacket(in, line, 256u - *size);
}

bool DeltaPacket(ByteReader& in, LineCursor& line) {
    const auto skip = in.U8();
    if (!skip) return false;
    line.Skip(*skip);
    const auto size = in.U8();
    if (!size) return false;
    return *size < kSignBit ? CopyPacket(in, line, *size) : FillPacket(in, line, 256u - *size);
}

template <typename Packet>
bool DecodeLine(ByteReader& in, FliPicture& picture, std::size_t y, Packet packet) {
    const auto packets = in.U8();
    if (!packets) return false;
    LineCursor line(picture, y);
    for (unsigned p = 0; p < *packets; ++p)
        if (!packet(in, line)) return false;
    return true;
}

}  // namespace

bool DecodeBrun(ByteReader in, FliPicture& picture) {
    for (std::size_t y = 0; y < kFliHeight; ++y)
        if (!DecodeLine(in, picture, y, BrunPacket)) return false;
    return true;
}

bool DecodeDelta(ByteReader in, FliPicture& picture) {
    const auto first = in.U16();
    const auto count = in.U16();
    if (!first || !count) return false;
    const std::size_t end = std::min<std::size_t>(std::size_t{*first} + *count, kFliHeight);
    for (std::size_t y = *first; y < end; ++y)
        if (!DecodeLine(in, picture, y, DeltaPacket)) return false;
    return true;
}

bool DecodeColour(ByteReader in, Palette& palette) {
    const auto packets = in.U16();
    if (!packets) return false;
    std::uint8_t index = 0;  // wraps from 255 to 0, as the register number does
    for (unsigned p = 0; p < *packets; ++p) {
        const auto skip = in.U8();
        const auto count = in.U8();
        if (!skip || !count) return false;
        index = static_cast<std::uint8_t>(index + *skip);
        unsigned colours = *count;
        if (colours == 0) {
            colours = 256;
            index = 0;
        }
        const auto rgb = in.Take(std::size_t{colours} * 3);
        if (!rgb) return false;
        for (unsigned c = 0; c < colours; ++c, ++index)
            std::copy_n(rgb->begin() + c * 3, 3, palette.begin() + std::size_t{index} * 3);
    }
    return true;
}

}  // namespace vessantor
