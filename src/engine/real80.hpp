#pragma once
// The 80-bit extended real of the x87 coprocessor, and the program's checked
// conversions between reals and integers.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vessantor {

// Every fractal value is computed at x87 extended precision. The pictures are
// defined bit for bit by that arithmetic, so a host whose long double is not
// the x87 format (ARM, PowerPC, MSVC) would need a software 80-bit type here;
// until someone writes one, such a build stops instead of drawing different
// pictures silently.
#if !(defined(__x86_64__) || defined(__i386__))
#error "Vessantor needs the x87 80-bit long double (x86 or x86-64)"
#endif
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

using Real80 = long double;

// The 10-byte file form: significand (explicit leading bit) least significant
// byte first, then a little-endian word with the sign in bit 15 and the
// exponent biased by 16383 in bits 0..14.
using Real80Bytes = std::array<std::uint8_t, 10>;

Real80Bytes EncodeReal80(Real80 value);
Real80 DecodeReal80(const std::uint8_t* bytes);
inline Real80 DecodeReal80(const Real80Bytes& bytes) { return DecodeReal80(bytes.data()); }

// True when both reals have the same 10 bytes (NaN payloads included); the
// six padding bytes of a long double in memory are not part of the value.
bool SameBits(Real80 a, Real80 b);

// Copies a real as its bytes. Assigned, a long double goes through an x87
// load and store, a slow pair; where a hot path only moves a value, a copy
// of its bytes in memory is the same value at a fraction of the cost.
inline void CopyBits(Real80& to, const Real80& from) { std::memcpy(&to, &from, sizeof(Real80)); }

// Real-to-integer conversions. In range they are what the coprocessor does:
// Trunc cuts towards zero, Round goes to the nearest integer with halves to
// the even neighbour. NaN, infinities and values outside the int32 range give
// the coprocessor's "integer indefinite" answer, INT32_MIN, as a masked
// invalid-operation exception would: a defined value instead of undefined
// behaviour.
inline constexpr std::int32_t kIntegerIndefinite = std::numeric_limits<std::int32_t>::min();
std::int32_t Trunc(Real80 value);
std::int32_t Round(Real80 value);

// Low bits of an int32, the way the program narrows values to 8 or 16 bits.
inline std::uint8_t Low8(std::int32_t v) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu); }
inline std::uint16_t Low16(std::int32_t v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu); }

}  // namespace vessantor
