/*
 * Builds the seven text windows from their fixed layouts and closes them together, in the order
 * the members are declared.
 */
#include "shell/windows.hpp"

namespace vessantor {

ShellWindows::ShellWindows(Machine& machine)
    : actualValues(machine, window_layout::kActualValues),
      movieEditor(machine, window_layout::kMovieEditor),
      inputValues(machine, window_layout::kInputValues),
      message(machine, window_layout::kMessage),
      informations(machine, window_layout::kInformations),
      originalValues(machine, window_layout::kOriginalValues),
      choice(machine, window_layout::kChoice) {}

// No open state is checked here: each window gets its Done call.
void ShellWindows::CloseAll() {
    actualValues.Done();
    movieEditor.Done();
    inputValues.Done();
    message.Done();
    informations.Done();
    originalValues.Done();
    choice.Done();
}

}  // namespace vessantor
