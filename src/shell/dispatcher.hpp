#pragma once
// The menus of the shell and the command behind every item.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vessantor {

struct Session;

// Marks the hot letter in a menu label: "Draw to &End".
inline constexpr char kMenuHotMark = '&';

// What an item runs; empty for an item that does nothing.
using MenuCommand = std::function<void(Session&)>;

struct MenuEntry {
    std::string label;  // the text, kMenuHotMark before the hot letter
    MenuCommand command;
};

// A menu: its title (its first letter hot) and its items, in bar order.
struct ShellMenu {
    std::string_view title;
    std::vector<MenuEntry> items;
};

// The bar's menus, from which the bar draws and DispatchCommand calls.
std::vector<ShellMenu> ShellMenus();

// Runs the command of (menu, item), both counted from 1; pairs without a
// command do nothing. Ends with the error box for whatever code the command
// left. End of Program only sets session.quitRequested: the caller ends the
// program.
void DispatchCommand(Session& session, int menu, int item);

// The Fractales commands. Change Fractal: the chosen type's defaults
// replace the values; leaving the list with Esc keeps them.
void ChangeFractal(Session& session);
// The parameter dialog; on "draw now" the mode of the chosen resolution and
// depth, the drawing, the bell, the save under saveName, the picture mode.
void DrawFractal(Session& session);
// F5 on the main screen and a start with --draw: the current values drawn
// at once in the Resolution and Colors choice, from the top, then the
// picture mode, as Draw Fractal after a yes but without the form and
// without a save (the name of the last form belongs to that drawing).
void DrawCurrentValues(Session& session);
// Both bring back the stored picture (Draw to End only when it belongs to
// the values) and end in the picture mode.
void DrawToEnd(Session& session);
void LastFractal(Session& session);
// A Resolution or Colors choice: rewrites the Video Mode line only.
void ChooseResolution(Session& session, int item);
void ChooseColourDepth(Session& session, int item);

}  // namespace vessantor
