#pragma once
// Small pieces shared by the formulas.
#include <array>
#include <cstdint>

#include "engine/complex.hpp"
#include "engine/real80.hpp"
#include "engine/render_context.hpp"

namespace vessantor {

// Exponents are the low 16 bits of the converted value, read as signed.
inline std::int16_t RoundedExponent(Real80 v) { return static_cast<std::int16_t>(Low16(Round(v))); }
inline std::int16_t TruncatedExponent(Real80 v) { return static_cast<std::int16_t>(Low16(Trunc(v))); }

inline Real80 SquaredModulus(Complex z) { return z.re * z.re + z.im * z.im; }

// The usual escape test; a NaN modulus escapes too.
inline bool BeyondBailout(Complex z, Real80 bailout) { return !(SquaredModulus(z) <= bailout); }

// The state the cycle watch compares for a formula whose state is one iterate.
inline std::array<Real80, 2> PartsOf(Complex z) { return {z.re, z.im}; }

// Counters run in 32 bits so that "N + 1" exists for N = 65535; a result that
// does not fit the 16-bit result is held at 65535, which every colouring
// style still reads as "did not escape".
inline std::uint16_t SaturatedResult(std::uint32_t k) {
    return k > 0xFFFFu ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(k);
}

// Every formula ends here: the final iterate for the colouring and the number
// of iterations done (read by benchmarks and the status screen).
inline void Finish(RenderContext& ctx, Complex z, std::uint32_t iterations) {
    ctx.lastZ = z;
    ctx.iterationCount = SaturatedResult(iterations);
}

}  // namespace vessantor
