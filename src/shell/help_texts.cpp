/*
 * Builds the help lines for the menus, the forms and the picture mode, as a new list on each call.
 * Each list starts with its title, and a line that begins with blanks carries on the entry above
 * it. The texts are plain data: a key that changes its effect elsewhere has to be changed here by
 * hand.
 */
#include "shell/help_texts.hpp"

namespace vessantor {

// The views point at string literals, so they stay valid after the list is gone. F1 and F5 are the
// keys RunMainLoop has the menu bar hand over; their lines here must agree with its branches.
std::vector<std::string_view> MenuBarHelp() {
    return {"The menus",
            "",
            "D F R C W M E        pull down the menu of that letter",
            "Left, Right          the next menu, with one pulled down",
            "Up, Down             the next item",
            "Enter, red letter    choose the item",
            "Space, Esc           put the menu away",
            "Esc at the bare bar  end the program",
            "Mouse                a click on a title pulls it down, on an",
            "                     item chooses it; the right button puts",
            "                     the menu away",
            "F5                   draw the current values at once",
            "F1                   this help"};
}

std::vector<std::string_view> FormHelp() {
    return {"Input Values",
            "",
            "Enter, Tab   keep the field as it stands and go on",
            "Del          empty the field",
            "Backspace    take back the last character",
            "             A field that holds no valid number is asked",
            "             again; there is no cancel.",
            "Y, N         answer a question (Enter: its default)",
            "F1           this help"};
}

std::vector<std::string> PictureModeHelp() {
    return {"Picture mode",
            "Space        colour cycling on, off",
            "+ - Left Right  its direction",
            "Up, Down     faster, slower",
            "Home         the colours of the start",
            "Del          grey colours",
            "I R G B      invert all, red, green, blue",
            "L            load the active colour map",
            "S            save as the next QUMVAnnn",
            "Z            the zoom box",
            "Wheel        zoom in, out at the pointer",
            "Drag         move the view (left button)",
            "PgUp, PgDn   zoom in, out at the centre",
            "Tab          the status on, off",
            "M, Esc       back to the menus"};
}

}  // namespace vessantor
