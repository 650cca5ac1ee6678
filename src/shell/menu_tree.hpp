#pragma once
// The shell's menu bar: seven menus, their items and hot letters.
#include <array>

#include "tui/menu_bar.hpp"

namespace vessantor {

// Menu numbers as the bar reports them.
namespace shell_menu {
inline constexpr int kDifferents = 1;
inline constexpr int kFractales = 2;
inline constexpr int kResolution = 3;
inline constexpr int kColors = 4;
inline constexpr int kWork = 5;
inline constexpr int kMovie = 6;
inline constexpr int kEnd = 7;
inline constexpr int kCount = 7;
}  // namespace shell_menu

struct MenuTree {
    std::array<MenuLabel, kMaxMenus> titles;
    std::array<MenuItems, kMaxMenus> items;
};

// Titles and items of every menu; unused slots are empty.
MenuTree ShellMenuTree();

// The bar in the top two screen rows, light grey, menus 20 columns wide.
void BuildMenuBar(MenuBar& bar);

}  // namespace vessantor
