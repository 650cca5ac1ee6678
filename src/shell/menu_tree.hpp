#pragma once
// The shell's menu bar as the tui draws it, built from the menus of the
// dispatcher.
#include <array>

#include "tui/menu_bar.hpp"

namespace vessantor {

struct MenuTree {
    std::array<MenuLabel, kMaxMenus> titles;
    std::array<MenuItems, kMaxMenus> items;
};

// Titles and items of every menu; unused slots are empty.
MenuTree ShellMenuTree();

// The bar in the top two screen rows, light grey, menus 20 columns wide.
void BuildMenuBar(MenuBar& bar);

}  // namespace vessantor
