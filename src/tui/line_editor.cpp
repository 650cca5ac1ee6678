/*
 * Holds the keyboard loops of the text screens: a one-line field editor, a yes/no question and a
 * wait for a key or click. Each reads a 0 as the first half of an extended key and takes the
 * second half too, so that no scan code is later mistaken for a letter. Each also checks for
 * exhausted input, without which its loop would never end.
 */
#include "tui/line_editor.hpp"

#include <algorithm>
#include <string>

#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "tui/text_output.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

std::string TextWindow::EditField(std::string_view prompt, int column, int row, int maxLength,
                                  std::string_view initial) {
    prompt = prompt.substr(0, std::min<std::size_t>(prompt.size(), 80));
    maxLength = std::clamp(maxLength, 0, static_cast<int>(kFieldTextLimit));
    SetCursorShapeWord(machine_, kCursorUnderline);
    WriteText(column, row, prompt, textColor_);

    // One blank column separates the prompt from the field.
    const int fieldColumn = column + static_cast<int>(prompt.size()) + 1;
    std::string text(initial.substr(0, std::min(initial.size(), kFieldTextLimit)));
    SetBackground(machine_, 15);
    WriteText(fieldColumn, row, Blanks(maxLength), 15);
    WriteText(fieldColumn, row, text, textColor_);
    // WriteText counts from the window's corner but GotoCell from the screen's, hence left_ and
    // top_. The cursor is always at the end of the text, the only place where editing happens.
    const auto placeCursor = [&] { GotoCell(machine_, left_ + fieldColumn + static_cast<int>(text.size()), top_ + row); };
    placeCursor();

    for (;;) {
        const std::uint8_t c = ReadKey(machine_);
        if (c == key::kEnter || c == key::kTab) break;
        if (ReadFoundNothing(machine_)) break;  // nobody left to press Enter
        if (c == 0) {
            const std::uint8_t scan = ReadKey(machine_);
            if (scan == key::kDel) {
                // Del empties the whole field, not one character.
                text.clear();
                WriteText(fieldColumn, row, Blanks(maxLength), textColor_);
            } else if (scan == key::kF1 && onHelp) {
                onHelp();
            }
        } else if (c == key::kBackspace) {
            if (!text.empty()) {
                text.pop_back();
                WriteText(fieldColumn + static_cast<int>(text.size()), row, " ", textColor_);
            }
        } else if (IsFieldCharacter(c) && static_cast<int>(text.size()) < maxLength) {
            const char ch = static_cast<char>(c);
            WriteText(fieldColumn + static_cast<int>(text.size()), row, std::string_view(&ch, 1), textColor_);
            text += ch;
        }
        placeCursor();
    }

    SetCursorShapeWord(machine_, kCursorHidden);
    SetColors(textColor_, backColor_);
    // Repaints the field in the window's own background, which removes the bright editing strip.
    WriteText(fieldColumn, row, Blanks(maxLength), textColor_);
    WriteText(fieldColumn, row, text, textColor_);
    return text;
}

bool AskYesNo(Machine& machine, bool defaultAnswer) {
    for (;;) {
        const std::uint8_t c = ReadKey(machine);
        if (c == key::kEnter) return defaultAnswer;
        if (ReadFoundNothing(machine)) return defaultAnswer;
        if (c == 0) {
            ReadKey(machine);  // an extended key is one key: its scan code is no letter
            continue;
        }
        if (c == 'Y' || c == 'y') return true;
        if (c == 'N' || c == 'n') return false;
    }
}

void WaitKeyOrClick(Machine& machine) {
    // Asked once, before the loop; without a usable mouse, buttons stays 0 and only the keyboard
    // can end the wait.
    const bool useMouse = MousePresent(machine) && MouseEnabled(machine);
    std::uint16_t buttons = 0;
    for (;;) {
        if (useMouse) buttons = MouseButtons(machine);
        if (buttons != 0) return;
        if (KeyAvailable(machine)) break;
        if (InputExhausted(machine)) return;
    }
    // The whole key is taken: a scan code left behind would reach the next
    // reader as a character of its own (Right, 77, is the letter M).
    if (ReadCharDos(machine) == 0) ReadCharDos(machine);
}

}  // namespace vessantor
