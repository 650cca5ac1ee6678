/*
 * Computes the complex sine from one CExp of ia = (-a.im, a.re), taking e^(-ia) as its reciprocal
 * through CDiv.
 */
#include "engine/complex_ops.hpp"

namespace vessantor {

void CSin(Complex a, Complex& r) {
    Complex w;
    CMake(-a.im, a.re, w);
    Complex e;
    CExp(w, e);
    Complex q;
    CDiv(ComplexOne, e, q);
    Complex d;
    CSub(e, q, d);
    CDiv(d, Complex{0.0L, 2.0L}, r);
    if (fabsl(r.re) < SinCleanupEpsilon) r.re = 0.0L;
    if (fabsl(r.im) < SinCleanupEpsilon) r.im = 0.0L;
}

}  // namespace vessantor
