/*
 * Runs onQuit at most once, but marks the input exhausted on every call.
 */
#include "frontend/frontend.hpp"

#include "platform/keyboard.hpp"

namespace vessantor {

void Frontend::Quit(Machine& machine) {
    if (!quitAsked_) {
        quitAsked_ = true;
        if (onQuit) onQuit();
    }
    MarkInputExhausted(machine);
}

}  // namespace vessantor
