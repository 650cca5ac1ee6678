#pragma once
// SDL key events as PC key strokes: what the BIOS would have put into the
// keyboard buffer for the same key on a US keyboard.
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "platform/input_state.hpp"

namespace vessantor {

// None for keys that give no stroke (modifiers alone, keys the PC lacks).
std::optional<KeyStroke> MapSdlKey(SDL_Keycode key, std::uint16_t modifiers);
// Alt+Enter and Alt+F11 switch the window to and from full screen; the
// program never sees them.
bool IsFullScreenToggle(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace vessantor
