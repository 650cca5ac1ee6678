#pragma once
// The mouse driver of the emulated PC (INT 33h functions 0, 1, 2, 3, 4, 7
// and 8) and the pointer guards of the text interface. Positions are in the
// driver's coordinates: in the 80 x 25 text mode a cell is 8 x 8 of them.
#include <cstddef>
#include <cstdint>

#include "platform/machine.hpp"

namespace vessantor {

namespace mouse_button {
inline constexpr std::uint8_t kLeft = 1;
inline constexpr std::uint8_t kRight = 2;
inline constexpr std::uint8_t kMiddle = 4;
}  // namespace mouse_button

// Function 0: FFFFh when the machine has a mouse (its profile says so), else
// 0. Resets the pointer: hidden, centred, range of the 640 x 200 text screen.
std::uint16_t MouseReset(Machine& machine);
// Functions 1 and 2: the pointer shows when the shows have caught up with
// the hides; a show beyond that changes nothing, as in the real driver.
void MouseShow(Machine& machine);
void MouseHide(Machine& machine);
bool MousePointerVisible(const Machine& machine);
// Function 3, one status call each (polls the host). The program polls, so
// a click can come and go between two of its reads: the button reads take
// the host's changes in order, but change each button at most once a read.
// A press released before any read looked is reported down by one read and
// up by the next, n quick clicks show as n presses, a held button stays down.
// While changes still wait, the position reads give where the next of them
// happened, so the reads of one status agree with the buttons they report.
std::uint16_t MouseButtons(Machine& machine);
std::uint16_t MouseX(Machine& machine);
std::uint16_t MouseY(Machine& machine);
// The wheel as the later drivers report it with function 3 (BH): the notches
// turned between the last two button reads, negative away from the user,
// positive towards. Asks no host: it belongs to the status MouseButtons read.
int MouseWheel(const Machine& machine);
// Whether a button read would now report something other than `buttons`
// or a turned wheel; asks no host. For loops that poll only the keyboard
// while they work (colour cycling) and stop for the mouse.
bool MouseActionWaiting(const Machine& machine, std::uint16_t buttons);
// Function 4: the position is kept inside the range.
void MouseSetPos(Machine& machine, int x, int y);
// Functions 7 and 8; a minimum above its maximum is swapped, as the driver does.
void MouseSetRange(Machine& machine, int xmin, int ymin, int xmax, int ymax);

// A mode set (INT 10h function 0 or VESA 4F02h) as the driver sees it: the
// pointer's range becomes the whole new screen, 640 x 200 in the text mode
// and the mode's pixels in graphics modes, so that a range a program set
// for one picture does not outlive it. Position and visibility stay.
void MouseFollowModeSet(Machine& machine);

// Start-up: MousePresent from the reset, MouseEnabled set.
void InitInputServices(Machine& machine);
bool MousePresent(const Machine& machine);
bool MouseEnabled(const Machine& machine);
// MouseHide / MouseShow only when a mouse is present and enabled; every
// screen writer of the text interface brackets its writes with these.
void HidePointer(Machine& machine);
void ShowPointer(Machine& machine);

// Frontends with a live mouse: the pointer moved; buttons went down or up
// at the pointer's place. Positions are kept inside the range set by the
// program. At most kMousePendingChanges button changes wait for the reads;
// beyond that the oldest gives way.
void MoveMousePointer(Machine& machine, int x, int y);
void ChangeMouseButtons(Machine& machine, std::uint8_t buttons, bool down);
inline constexpr std::size_t kMousePendingChanges = 16;
// The wheel turned by `notches` (negative away from the user) at the
// pointer's place; what no read took yet adds up, within kWheelNotchLimit.
void TurnMouseWheel(Machine& machine, int notches);
inline constexpr int kWheelNotchLimit = 127;

// Scripts and tests: the position and the buttons that the next reads
// report, at once (changes still waiting are dropped).
void SetMouseState(Machine& machine, int x, int y, std::uint8_t buttons);
// The driver coordinates of the centre of a text cell (1-based column, row).
void SetMouseToCell(Machine& machine, int column, int row, std::uint8_t buttons);

}  // namespace vessantor
