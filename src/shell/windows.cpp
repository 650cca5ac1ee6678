#include "shell/windows.hpp"

namespace vessantor {

namespace {

void InitFromSpec(TextWindow& window, const WindowSpec& spec) {
    window.Init(spec.left, spec.top, spec.right, spec.bottom, spec.frameColor, spec.backColor, spec.title,
                spec.hasShadow, spec.frameStyle);
}

}  // namespace

ShellWindows::ShellWindows(Machine& machine)
    : actualValues(machine),
      movieEditor(machine),
      inputValues(machine),
      message(machine),
      informations(machine),
      originalValues(machine),
      choice(machine) {
    InitFromSpec(actualValues, window_spec::kActualValues);
    InitFromSpec(movieEditor, window_spec::kMovieEditor);
    InitFromSpec(inputValues, window_spec::kInputValues);
    InitFromSpec(message, window_spec::kMessage);
    InitFromSpec(informations, window_spec::kInformations);
    InitFromSpec(originalValues, window_spec::kOriginalValues);
    InitFromSpec(choice, window_spec::kChoice);
}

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
