/*
 * Puts the calling thread to sleep unless a host overrides the pause.
 */
#include <chrono>
#include <thread>

#include "platform/input_state.hpp"

namespace vessantor {

void InputHost::Pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace vessantor
