#pragma once
#include "engine/real80.hpp"

namespace vessantor {

// Two Real80, real part first. The operations on it live in complex_ops.
struct Complex {
    Real80 re = 0;
    Real80 im = 0;
};

}  // namespace vessantor
