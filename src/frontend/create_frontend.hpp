#pragma once
// The choice of the frontend for a run, the one place that knows all three.
#include <memory>
#include <string>

#include "frontend/frontend.hpp"
#include "platform/machine.hpp"

namespace vessantor {

// The headless frontend when it is forced or a key script is given; the
// terminal when it is asked for; otherwise the SDL window when a display is
// there, the terminal when standard input and output are one, and the
// headless frontend when neither is. Null with a message in `error` when the
// options cannot be honoured: an unreadable or invalid key script, a missing
// text font, no window or no usable terminal to be had.
std::unique_ptr<Frontend> CreateFrontend(Machine& machine, const FrontendOptions& options, std::string& error);

}  // namespace vessantor
