#pragma once
#include <cstdint>

namespace vessantor {

// Result of file and graphics operations, as the whole program reports them.
enum class ErrorCode : std::uint8_t {
    NoError = 0,
    OutOfMemory = 1,
    DiskError = 2,
    NotOwnPcx = 3,
    NotOwnParamFile = 4,
    NoVesa = 5,
    ModeUnsupported = 6,
    NoXmsMemory = 7,
};

}  // namespace vessantor
