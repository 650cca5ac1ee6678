#pragma once
// The mouse, keyboard, clock and file services the text interface and the
// shell call, in one include. They live in platform/, one module per
// service family.
#include "platform/clock.hpp"
#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
