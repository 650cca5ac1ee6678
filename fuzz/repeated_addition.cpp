// The skip of an off-screen stretch (AddRepeatedly, SubtractRepeatedly)
// against the additions it stands for, one at a time: any start, any step
// (ten bytes each, as a record holds them), up to 65535 steps.
//
// Promise checked: the same bits as the single additions.
#include <cstddef>
#include <cstdint>

#include "engine/pass_support.hpp"
#include "fuzz/support/fuzz_support.hpp"

using namespace vessantor;
using namespace vessantor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 22) return 0;
    const Real80 value = DecodeReal80(data);
    const Real80 step = DecodeReal80(data + 10);
    const std::int64_t times = data[20] | (data[21] << 8);
    Real80 up = value, down = value;
    for (std::int64_t i = 0; i < times; ++i) {
        up = up + step;
        down = down - step;
    }
    Check(SameBits(AddRepeatedly(value, step, times), up), "AddRepeatedly differs from the single additions");
    Check(SameBits(SubtractRepeatedly(value, step, times), down), "SubtractRepeatedly differs from the single subtractions");
    return 0;
}
