#include "shell/menu_tree.hpp"

#include <string>

#include "graphics/screen_formats.hpp"

namespace vessantor {

namespace {

constexpr int kBarLeft = 1;
constexpr int kBarTop = 1;
constexpr int kBarRight = 80;
constexpr int kBarBottom = 2;
constexpr std::uint8_t kBarColor = 7;
constexpr int kMenuWidth = 20;

// Each title's hot letter is the character after its leading blank.
constexpr std::uint8_t kTitleHot = 1;

// Every item label fills the menu's 17 columns.
MenuLabel Padded(std::string text, std::uint8_t hot) {
    text.resize(17, ' ');
    return MenuLabel(text, hot);
}

// " 320 x  200", the first figure of the height hot.
MenuLabel ResolutionItem(const Resolution& r) {
    std::string height = std::to_string(r.height);
    height.insert(0, 4 - height.size(), ' ');
    const std::string head = " " + std::to_string(r.width) + " x ";
    const auto hot = static_cast<std::uint8_t>(head.size() + height.find_first_not_of(' ') + 1);
    return Padded(head + height, hot);
}

void SetItems(MenuItems& items, std::initializer_list<MenuLabel> labels) {
    std::size_t i = 0;
    for (const MenuLabel& label : labels) items[i++] = label;
}

}  // namespace

MenuTree ShellMenuTree() {
    using namespace shell_menu;
    MenuTree tree;
    tree.titles[kDifferents - 1] = {" Differents", kTitleHot};
    tree.titles[kFractales - 1] = {" Fractales", kTitleHot};
    tree.titles[kResolution - 1] = {" Resolution", kTitleHot};
    tree.titles[kColors - 1] = {" Colors", kTitleHot};
    tree.titles[kWork - 1] = {" Work", kTitleHot};
    tree.titles[kMovie - 1] = {" Movie", kTitleHot};
    tree.titles[kEnd - 1] = {" End", kTitleHot};

    SetItems(tree.items[kDifferents - 1], {
        {" Informations    ", 2}, {" Change Dir      ", 2}, {" Screenshot      ", 2},
    });
    SetItems(tree.items[kFractales - 1], {
        {" Change Fractal  ", 2}, {" Draw Fractal    ", 2}, {" Draw to End     ", 10},
        {" Last Fractal    ", 2}, {" Original Value  ", 2},
    });
    for (std::size_t i = 0; i < kResolutions.size(); ++i)
        tree.items[kResolution - 1][i] = ResolutionItem(kResolutions[i]);
    for (std::size_t i = 0; i < kColourDepths.size(); ++i)
        tree.items[kColors - 1][i] = Padded(" " + std::string(kColourDepths[i].menuName), 2);
    SetItems(tree.items[kWork - 1], {
        {" Zooming in File ", 2}, {" Load PCX File   ", 2}, {" Load only Values", 12},
        {" Save only Values", 2}, {" Active Color Map", 2}, {" Color Map Editor", 2},
    });
    SetItems(tree.items[kMovie - 1], {
        {" Loading FLI file", 2}, {" Make Movie File ", 2},
    });
    SetItems(tree.items[kEnd - 1], {
        {" Not for Today   ", 2}, {" End of Program  ", 2},
    });
    return tree;
}

void BuildMenuBar(MenuBar& bar) {
    const MenuTree tree = ShellMenuTree();
    bar.Init(kBarLeft, kBarTop, kBarRight, kBarBottom, kBarColor, shell_menu::kCount, kMenuWidth, tree.titles,
             tree.items);
}

}  // namespace vessantor
