#pragma once
// Complex arithmetic for the formulas. The order of the real operations in
// each function is fixed: pictures depend on the last bits of the extended
// results, so none of these may be rewritten into an algebraically equal form.
//
// Every operation takes its inputs by value and writes its result through a
// reference, so the result may alias an input (CAdd(z, c, z) is z := z + c).
#include <cmath>
#include <cstdint>

#include "engine/complex.hpp"
#include "engine/real80.hpp"

namespace vessantor {

inline constexpr Complex ComplexOne{1.0L, 0.0L};
inline constexpr Complex ComplexTwo{2.0L, 0.0L};
// Parts of a sine below this are rounding residue of the exponential form.
inline constexpr Real80 SinCleanupEpsilon = 1.5e-16L;
inline constexpr std::int16_t kMaxPower = 12;

inline void CMake(Real80 re, Real80 im, Complex& r) {
    r.re = re;
    r.im = im;
}

inline void CAdd(Complex a, Complex b, Complex& r) {
    r.re = a.re + b.re;
    r.im = a.im + b.im;
}

inline void CSub(Complex a, Complex b, Complex& r) {
    r.re = a.re - b.re;
    r.im = a.im - b.im;
}

inline void CMul(Complex a, Complex b, Complex& r) {
    r.re = a.re * b.re - a.im * b.im;
    r.im = a.im * b.re + a.re * b.im;
}

// No test for b = 0: callers that can meet a zero divisor check first
// (see DenominatorIsZero).
inline void CDiv(Complex a, Complex b, Complex& r) {
    const Real80 d = b.re * b.re + b.im * b.im;
    r.re = (a.re * b.re + a.im * b.im) / d;
    r.im = (a.im * b.re - a.re * b.im) / d;
}

// True when CDiv by b would divide by zero, including a divisor so small that
// its squared modulus underflows to 0.
inline bool DenominatorIsZero(Complex b) { return b.re * b.re + b.im * b.im == 0.0L; }

inline void CSqr(Complex a, Complex& r) {
    r.re = a.re * a.re - a.im * a.im;
    r.im = (a.im * 2.0L) * a.re;
}

// a^n by repeated multiplication; exponents above 12 are held at 12 and every
// exponent below 2 gives a itself.
inline void CPow(Complex a, std::int16_t n, Complex& r) {
    if (n > kMaxPower) n = kMaxPower;
    Complex t = a;
    for (std::int16_t i = 2; i <= n; ++i) CMul(t, a, t);
    r = t;
}

inline void CExp(Complex a, Complex& r) {
    const Real80 e = expl(a.re);
    r.re = cosl(a.im) * e;
    r.im = sinl(a.im) * e;
}

// sin a = (e^(ia) - e^(-ia)) / 2i, with rounding residue cleared to 0.
void CSin(Complex a, Complex& r);

}  // namespace vessantor
