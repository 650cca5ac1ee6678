#include "engine/real80.hpp"

#include <cmath>
#include <cstring>

namespace vessantor {

namespace {

struct X87Parts {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

// On x86 the first 10 bytes of a long double in memory are the x87 value:
// the significand's 8 bytes, then the sign-and-exponent word.
X87Parts SplitX87(Real80 value) {
    unsigned char raw[sizeof(Real80)] = {};
    std::memcpy(raw, &value, sizeof value);
    X87Parts parts{};
    std::memcpy(&parts.significand, raw, 8);
    std::memcpy(&parts.signExponent, raw + 8, 2);
    return parts;
}

Real80 JoinX87(X87Parts parts) {
    unsigned char raw[sizeof(Real80)] = {};
    std::memcpy(raw, &parts.significand, 8);
    std::memcpy(raw + 8, &parts.signExponent, 2);
    Real80 value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

}  // namespace

Real80Bytes EncodeReal80(Real80 value) {
    const X87Parts parts = SplitX87(value);
    Real80Bytes bytes{};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(parts.significand >> (8 * i));
    bytes[8] = static_cast<std::uint8_t>(parts.signExponent & 0xFF);
    bytes[9] = static_cast<std::uint8_t>(parts.signExponent >> 8);
    return bytes;
}

Real80 DecodeReal80(const std::uint8_t* bytes) {
    X87Parts parts{};
    for (int i = 0; i < 8; ++i) parts.significand |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    parts.signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return JoinX87(parts);
}

bool SameBits(Real80 a, Real80 b) {
    const X87Parts pa = SplitX87(a);
    const X87Parts pb = SplitX87(b);
    return pa.significand == pb.significand && pa.signExponent == pb.signExponent;
}

namespace {
// The int32 range is exact in Real80, so these comparisons decide exactly.
bool FitsInt32(Real80 integral) {
    return integral >= -2147483648.0L && integral <= 2147483647.0L;
}
}  // namespace

std::int32_t Trunc(Real80 value) {
    if (!std::isfinite(value)) return kIntegerIndefinite;
    const Real80 cut = std::truncl(value);
    return FitsInt32(cut) ? static_cast<std::int32_t>(cut) : kIntegerIndefinite;
}

std::int32_t Round(Real80 value) {
    if (!std::isfinite(value)) return kIntegerIndefinite;
    // rintl honours the current rounding mode, which this program never
    // changes from round-to-nearest-even.
    const Real80 nearest = std::rintl(value);
    return FitsInt32(nearest) ? static_cast<std::int32_t>(nearest) : kIntegerIndefinite;
}

}  // namespace vessantor
