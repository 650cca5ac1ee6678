/*
 * Converts the parameter record between its struct and a fixed little-endian byte array.
 * EncodeParams and DecodeParams walk the same fields through RecordWriter and RecordReader,
 * placing each at its param_offset position, so struct padding and host byte order never reach the
 * file. A field added or moved has to change in both functions and in the offset table together,
 * or saved records will load with shifted values.
 */
#include "engine/params.hpp"

#include <algorithm>

namespace vessantor {

namespace {

// Holds a reference to the caller's array, which must outlive the writer. Offsets are not checked,
// so each must leave room for the full width of its value.
class RecordWriter {
public:
    explicit RecordWriter(ParamBytes& bytes) : bytes_(bytes) {}
    void U8(std::size_t at, std::uint8_t v) { bytes_[at] = v; }
    void U16(std::size_t at, std::uint16_t v) {
        // Low byte first: 0x1234 is stored as 34 12.
        bytes_[at] = static_cast<std::uint8_t>(v);
        bytes_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void I32(std::size_t at, std::int32_t value) {
        // Shifting the unsigned copy gives the two's complement bytes of negative values too: -2
        // is stored as FE FF FF FF.
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Real(std::size_t at, Real80 v) {
        const Real80Bytes b = EncodeReal80(v);
        std::copy(b.begin(), b.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    template <std::size_t N>
    void Raw(std::size_t at, const std::array<std::uint8_t, N>& raw) {
        // N comes from the array's type, so a reserved block's length cannot differ from its
        // field's.
        std::copy(raw.begin(), raw.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }

private:
    ParamBytes& bytes_;
};

class RecordReader {
public:
    explicit RecordReader(const ParamBytes& bytes) : bytes_(bytes) {}
    std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    std::uint16_t U16(std::size_t at) const {
        // The bytes are promoted to int before the shift, so the high byte is not lost: 34 12
        // gives 0x1234.
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    std::int32_t I32(std::size_t at) const {
        std::uint32_t v = 0;
        // Each byte is widened to 32 unsigned bits first; shifting a promoted int by 24 could run
        // into the sign bit.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[at + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // Passes a bare pointer without a length, so the whole encoded real must lie within the record
    // from this offset on.
    Real80 Real(std::size_t at) const { return DecodeReal80(bytes_.data() + at); }
    template <std::size_t N>
    std::array<std::uint8_t, N> Raw(std::size_t at) const {
        std::array<std::uint8_t, N> raw{};
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), N, raw.begin());
        return raw;
    }

private:
    const ParamBytes& bytes_;
};

}  // namespace

ParamBytes EncodeParams(const FractalParams& p) {
    namespace o = param_offset;
    // The fields cover bytes 0 to 499 without a gap, so each of these zeros is overwritten below.
    ParamBytes bytes{};
    RecordWriter w(bytes);
    w.U16(o::fractalType, p.fractalType);
    w.U16(o::maxIteration, p.maxIteration);
    w.Real(o::bailout, p.bailout);
    w.Real(o::xmin, p.xmin);
    w.Real(o::ymin, p.ymin);
    w.Real(o::xmax, p.xmax);
    w.Real(o::ymax, p.ymax);
    // Encoded reals lie 10 bytes apart, so special value 3 (i = 2) goes to 54 + 20 = 74.
    for (std::size_t i = 0; i < 4; ++i) w.Real(o::specialValues + 10 * i, p.specialValues[i]);
    w.U8(o::renderStyle, p.renderStyle);
    w.U8(o::resolutionIndex, p.resolutionIndex);
    w.U8(o::bitsPerPixel, p.bitsPerPixel);
    w.U8(o::invers, p.invers);
    w.U8(o::drawStyle, p.drawStyle);
    w.U8(o::percentRed, p.percentRed);
    w.U8(o::percentGreen, p.percentGreen);
    w.U8(o::percentBlue, p.percentBlue);
    w.I32(o::colorsUsed, p.colorsUsed);
    w.U8(o::innerColor, p.innerColor);
    w.I32(o::windowX1, p.windowX1);
    w.I32(o::windowY1, p.windowY1);
    w.I32(o::windowX2, p.windowX2);
    w.I32(o::windowY2, p.windowY2);
    w.I32(o::sphereCenterX, p.sphereCenterX);
    w.I32(o::sphereCenterY, p.sphereCenterY);
    w.I32(o::sphereRadius, p.sphereRadius);
    w.Real(o::Xwinkel, p.Xwinkel);
    w.Real(o::Ywinkel, p.Ywinkel);
    // Reserved bytes are written back as they were loaded, so loading and saving a file does not
    // wipe them.
    w.Raw(o::reserved1, p.reserved1);
    w.U8(o::drawStatus, p.drawStatus);
    w.I32(o::posx, p.posx);
    w.I32(o::posy, p.posy);
    w.Raw(o::reserved2, p.reserved2);
    return bytes;
}

// Takes the values as stored, with no range checks: a drawStyle of 200 arrives as 200, so code
// that indexes by a field has to check it first.
FractalParams DecodeParams(const ParamBytes& bytes) {
    namespace o = param_offset;
    const RecordReader r(bytes);
    FractalParams p;
    p.fractalType = r.U16(o::fractalType);
    p.maxIteration = r.U16(o::maxIteration);
    p.bailout = r.Real(o::bailout);
    p.xmin = r.Real(o::xmin);
    p.ymin = r.Real(o::ymin);
    p.xmax = r.Real(o::xmax);
    p.ymax = r.Real(o::ymax);
    for (std::size_t i = 0; i < 4; ++i) p.specialValues[i] = r.Real(o::specialValues + 10 * i);
    p.renderStyle = r.U8(o::renderStyle);
    p.resolutionIndex = r.U8(o::resolutionIndex);
    p.bitsPerPixel = r.U8(o::bitsPerPixel);
    p.invers = r.U8(o::invers);
    p.drawStyle = r.U8(o::drawStyle);
    p.percentRed = r.U8(o::percentRed);
    p.percentGreen = r.U8(o::percentGreen);
    p.percentBlue = r.U8(o::percentBlue);
    p.colorsUsed = r.I32(o::colorsUsed);
    p.innerColor = r.U8(o::innerColor);
    p.windowX1 = r.I32(o::windowX1);
    p.windowY1 = r.I32(o::windowY1);
    p.windowX2 = r.I32(o::windowX2);
    p.windowY2 = r.I32(o::windowY2);
    p.sphereCenterX = r.I32(o::sphereCenterX);
    p.sphereCenterY = r.I32(o::sphereCenterY);
    p.sphereRadius = r.I32(o::sphereRadius);
    p.Xwinkel = r.Real(o::Xwinkel);
    p.Ywinkel = r.Real(o::Ywinkel);
    p.reserved1 = r.Raw<kReserved1Size>(o::reserved1);
    p.drawStatus = r.U8(o::drawStatus);
    p.posx = r.I32(o::posx);
    p.posy = r.I32(o::posy);
    // The template argument sets how many bytes are copied and must match the field's array type,
    // or the assignment does not compile.
    p.reserved2 = r.Raw<kReserved2Size>(o::reserved2);
    return p;
}

}  // namespace vessantor
