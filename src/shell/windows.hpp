/*
 * Fixes the place, colours and titles of the windows at compile time and gathers the windows in
 * one struct. Its constructor passes each spec to the member of the matching name, so a layout is
 * changed here alone, and CloseAll ends them all at once.
 */
#pragma once
// The seven text windows of the shell's screens, created once per run.
#include "platform/machine.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

namespace window_layout {
inline constexpr TextWindowSpec kActualValues{
    .left = 1, .top = 2, .right = 80, .bottom = 25, .frameColor = 15, .backColor = 1,
    .title = "Actual Values"};
inline constexpr TextWindowSpec kMovieEditor{
    .left = 1, .top = 2, .right = 80, .bottom = 25, .frameColor = 15, .backColor = 1,
    .title = "Movie Editor"};
inline constexpr TextWindowSpec kInputValues{
    .left = 1, .top = 1, .right = 80, .bottom = 25, .frameColor = 1, .backColor = 5,
    .title = "Input Values"};
// The fields named in these designated initialisers must keep the order of TextWindowSpec's
// members; fields left out, such as the title here, take their defaults.
inline constexpr TextWindowSpec kMessage{
    .left = 15, .top = 5, .right = 65, .bottom = 15, .frameColor = 8, .backColor = 7,
    .hasShadow = true, .frameStyle = 3};
inline constexpr TextWindowSpec kInformations{
    .left = 5, .top = 5, .right = 75, .bottom = 18, .frameColor = 1, .backColor = 4,
    .title = "Informations", .hasShadow = true, .frameStyle = 3};
inline constexpr TextWindowSpec kOriginalValues{
    .left = 5, .top = 5, .right = 75, .bottom = 20, .frameColor = 1, .backColor = 4,
    .title = "Original Values of the Fractal", .hasShadow = true};
inline constexpr TextWindowSpec kChoice{
    .left = 1, .top = 1, .right = 80, .bottom = 25, .frameColor = 15, .backColor = 1,
    .title = "It's Your Choice !"};
}  // namespace window_layout

struct ShellWindows {
    explicit ShellWindows(Machine& machine);
    // Deleting the copies also rules out moves, so other code must hold the struct by reference or
    // pointer.
    ShellWindows(const ShellWindows&) = delete;
    ShellWindows& operator=(const ShellWindows&) = delete;

    // Closes every window that is still open, in the order the program has
    // always taken them down.
    void CloseAll();

    // Construction follows this order, not that of the initialiser list.
    TextWindow actualValues;
    TextWindow movieEditor;
    TextWindow inputValues;
    TextWindow message;
    TextWindow informations;
    TextWindow originalValues;
    TextWindow choice;
};

}  // namespace vessantor
