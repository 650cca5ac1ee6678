#pragma once
// Video hardware state of the emulated PC (filled in by the video modules).
#include "platform/text_screen.hpp"

namespace vessantor {
struct VideoState {
    TextScreen text;
};
}  // namespace vessantor
