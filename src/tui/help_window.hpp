#pragma once
// Help on F1 on the text screens: a framed window that lists the keys and
// mouse actions of the screen, gone at the next key (which does nothing
// else), with the cells under it given back. F1 is a key the screens of the
// program leave without effect.
#include <string_view>
#include <vector>

#include "platform/machine.hpp"

namespace vessantor {

// The lines centred on the screen (cut to 76 characters, at most 21 lines);
// the text cursor is hidden while it shows and the current colours and the
// output position come back afterwards.
void ShowHelpWindow(Machine& machine, const std::vector<std::string_view>& lines);

}  // namespace vessantor
