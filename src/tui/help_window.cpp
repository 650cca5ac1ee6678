/*
 * Shows a centred window with help lines, waits for one key and puts the screen state back. The
 * cursor and the current colours are recorded before the window opens, because opening and writing
 * change them, and are restored after it has closed.
 */
#include "tui/help_window.hpp"

#include <algorithm>

#include "platform/keyboard.hpp"
#include "tui/text_output.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

namespace {

constexpr int kWidest = 76;
constexpr int kMostLines = 21;
constexpr std::uint8_t kFrame = 15;
constexpr std::uint8_t kBack = 3;  // cyan: no other window of the program has it
constexpr std::uint8_t kText = 0;

}  // namespace

void ShowHelpWindow(Machine& machine, const std::vector<std::string_view>& lines) {
    const int count = std::min(static_cast<int>(lines.size()), kMostLines);
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, static_cast<int>(lines[static_cast<std::size_t>(i)].size()));
    widest = std::min(widest, kWidest);
    // The width is the text plus a frame and a blank column on each side. On 80 columns a widest
    // line of 20 gives left 29 and right 52, with the text starting in column 2 of the window.
    const int left = (kTextColumns - widest - 2) / 2;
    const int top = (kTextRows - count - 2) / 2 + 1;
    const TextScreen before = machine.video.text;
    const std::uint8_t attribute = CurrentAttribute(machine);

    TextWindow window(machine, {.left = left, .top = top, .right = left + widest + 3, .bottom = top + count + 1,
                                .frameColor = kFrame, .backColor = kBack, .title = " Help ", .hasShadow = true});
    SetCursorShapeWord(machine, kCursorHidden);
    window.Open();
    for (int i = 0; i < count; ++i)
        window.WriteText(2, i + 1, lines[static_cast<std::size_t>(i)].substr(0, kWidest), kText);
    if (ReadKey(machine) == 0) ReadKey(machine);  // an extended key is one key
    window.Close();

    SetCursorShapeWord(machine, before.cursorShape);
    SetCursorShape(machine, before.cursorShape);
    // The attribute holds the foreground in its low four bits and the background in the high four.
    SetForeground(machine, attribute & 0x0F);
    SetBackground(machine, (attribute >> 4) & 0x0F);
    GotoCell(machine, before.cursorColumn, before.cursorRow);
}

}  // namespace vessantor
