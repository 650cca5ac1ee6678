#pragma once
// The seven text windows of the shell's screens, created once per run.
#include <cstdint>
#include <string_view>

#include "platform/machine.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

struct WindowLayout {
    int left, top, right, bottom;
    std::uint8_t frameColor, backColor;
    std::string_view title;
    bool hasShadow;
    std::uint8_t frameStyle;
};

namespace window_layout {
inline constexpr WindowLayout kActualValues{1, 2, 80, 25, 15, 1, "Actual Values", false, 0};
inline constexpr WindowLayout kMovieEditor{1, 2, 80, 25, 15, 1, "Movie Editor", false, 0};
inline constexpr WindowLayout kInputValues{1, 1, 80, 25, 1, 5, "Input Values", false, 0};
inline constexpr WindowLayout kMessage{15, 5, 65, 15, 8, 7, "", true, 3};
inline constexpr WindowLayout kInformations{5, 5, 75, 18, 1, 4, "Informations", true, 3};
inline constexpr WindowLayout kOriginalValues{5, 5, 75, 20, 1, 4, "Original Values of the Fractal", true, 0};
inline constexpr WindowLayout kChoice{1, 1, 80, 25, 15, 1, "It's Your Choice !", false, 0};
}  // namespace window_layout

struct ShellWindows {
    explicit ShellWindows(Machine& machine);
    ShellWindows(const ShellWindows&) = delete;
    ShellWindows& operator=(const ShellWindows&) = delete;

    // Closes every window that is still open, in the order the program has
    // always taken them down.
    void CloseAll();

    TextWindow actualValues;
    TextWindow movieEditor;
    TextWindow inputValues;
    TextWindow message;
    TextWindow informations;
    TextWindow originalValues;
    TextWindow choice;
};

}  // namespace vessantor
