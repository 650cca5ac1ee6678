#include "shell/windows.hpp"

namespace vessantor {

namespace {

void InitFromLayout(TextWindow& window, const WindowLayout& layout) {
    window.Init(layout.left, layout.top, layout.right, layout.bottom, layout.frameColor, layout.backColor, layout.title,
                layout.hasShadow, layout.frameStyle);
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
    InitFromLayout(actualValues, window_layout::kActualValues);
    InitFromLayout(movieEditor, window_layout::kMovieEditor);
    InitFromLayout(inputValues, window_layout::kInputValues);
    InitFromLayout(message, window_layout::kMessage);
    InitFromLayout(informations, window_layout::kInformations);
    InitFromLayout(originalValues, window_layout::kOriginalValues);
    InitFromLayout(choice, window_layout::kChoice);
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
