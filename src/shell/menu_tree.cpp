#include "shell/menu_tree.hpp"

#include <algorithm>
#include <string>

#include "shell/dispatcher.hpp"

namespace vessantor {

namespace {

constexpr int kBarLeft = 1;
constexpr int kBarTop = 1;
constexpr int kBarRight = 80;
constexpr int kBarBottom = 2;
constexpr std::uint8_t kBarColor = 7;
constexpr int kMenuWidth = 20;
// Item texts fill the menu inside its frame and the blank in front.
constexpr std::size_t kItemWidth = 17;

// Each title's hot letter is the character after its leading blank.
constexpr std::uint8_t kTitleHot = 1;

// " Draw to End     " with the E hot (position 10, counted from 1); a label
// without a mark has its first letter hot.
MenuLabel ItemLabel(std::string_view marked) {
    std::size_t mark = marked.find(kMenuHotMark);
    std::string text = " " + std::string(marked);
    if (mark == std::string_view::npos)
        mark = 0;
    else
        text.erase(mark + 1, 1);
    text.resize(std::max(text.size(), kItemWidth), ' ');
    return MenuLabel(text, static_cast<std::uint8_t>(mark + 2));
}

}  // namespace

MenuTree ShellMenuTree() {
    MenuTree tree;
    const std::vector<ShellMenu> menus = ShellMenus();
    for (std::size_t m = 0; m < menus.size(); ++m) {
        tree.titles[m] = MenuLabel(" " + std::string(menus[m].title), kTitleHot);
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) tree.items[m][i] = ItemLabel(menus[m].items[i].label);
    }
    return tree;
}

void BuildMenuBar(MenuBar& bar) {
    const MenuTree tree = ShellMenuTree();
    bar.Init(kBarLeft, kBarTop, kBarRight, kBarBottom, kBarColor, static_cast<int>(ShellMenus().size()), kMenuWidth,
             tree.titles, tree.items);
}

}  // namespace vessantor
