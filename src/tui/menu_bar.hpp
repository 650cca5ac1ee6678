#pragma once
// The pull-down menu bar in the top screen row: up to ten menus of up to ten
// items, chosen with the cursor keys, hot letters or the mouse.
#include <array>
#include <utility>
#include <vector>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

inline constexpr int kMaxMenus = 10;
inline constexpr int kMaxItems = 10;
inline constexpr std::size_t kMaxLabelLength = 25;

// A title or item text with the position of its hot letter: for items the
// 1-based index of the letter, for titles the number of characters in front
// of it. An empty text is an empty slot.
struct MenuLabel {
    std::string text;     // at most 25 characters (longer ones are cut)
    std::uint8_t hot = 1;

    MenuLabel() = default;
    MenuLabel(std::string_view label, std::uint8_t hotPosition)
        : text(label.substr(0, std::min(label.size(), kMaxLabelLength))), hot(hotPosition) {}
    bool empty() const { return text.empty(); }
};

using MenuItems = std::array<MenuLabel, kMaxItems>;

class PullDownMenu {
public:
    explicit PullDownMenu(Machine& machine) : window_(machine) {}

    void Init(int left, int top, int right, std::uint8_t backColor, std::uint8_t highlightColor, const MenuItems& items);
    void Show();
    void Hide();
    void Highlight(int n);
    void Select(int n);
    void Move(int delta);
    // The item whose hot letter is `upper` (the last one when several share
    // it), 0 for none.
    int ItemWithHotLetter(char upper) const;

    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }
    int itemCount() const { return itemCount_; }
    int current() const { return current_; }
    bool isOpen() const { return isOpen_; }
    const TextWindow& window() const { return window_; }

private:
    void WriteItem(int n, std::uint8_t background, std::uint8_t hotColor);

    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int itemCount_ = 0;
    MenuItems items_;
    int current_ = 1;
    std::uint8_t backColor_ = 7;
    std::uint8_t highlightColor_ = 4;
    std::uint8_t textColor_ = 15;
    bool isOpen_ = false;
    TextWindow window_;
};

// What Run reports: the chosen menu and item with key 13, or 0, 0 and 27
// when the user pressed Esc with no menu pulled down; or, for an extended
// key handed over to the caller, its scan code with handedOver set (menu and
// item as they stand; a pulled-down menu stays down).
struct MenuChoice {
    int menu = 0;
    int item = 0;
    std::uint8_t key = 0;
    bool handedOver = false;
};

class MenuBar {
public:
    explicit MenuBar(Machine& machine);

    // items[i] are the labels of menu i + 1. menuCount is kept to 1..10.
    void Init(int left, int top, int right, int bottom, std::uint8_t color, int menuCount, int menuWidth,
              const std::array<MenuLabel, kMaxMenus>& titles, const std::array<MenuItems, kMaxMenus>& items);
    void Show();
    void Hide();
    void MoveMenu(int delta);
    void MoveItem(int delta);
    void OpenMenu(int n);
    void SelectItem(int n);
    void OpenCurrent();
    void CloseCurrent();
    // Handles keys and the mouse until the user chooses or quits.
    MenuChoice Run();
    // Extended keys (scan codes) that the bar leaves without effect and
    // that end Run for the caller to act on.
    void HandOver(std::vector<std::uint8_t> scans) { handedOver_ = std::move(scans); }

    int currentMenu() const { return currentMenu_; }
    int currentItem() const { return currentItem_; }
    int menuCount() const { return menuCount_; }
    int spacing() const { return spacing_; }
    bool isShown() const { return isShown_; }
    const PullDownMenu& menu(int n) const { return menus_[static_cast<std::size_t>(n - 1)]; }

private:
    PullDownMenu& Current() { return menus_[static_cast<std::size_t>(currentMenu_ - 1)]; }
    int TitleWithHotLetter(char upper) const;
    // Run's answer to one key read (an extended key's scan code is read
    // here); true with `choice` filled when Run ends.
    bool HandleKey(std::uint8_t c, MenuChoice& choice);
    bool HandleMouse(MenuChoice& choice);
    bool Chosen(MenuChoice& choice);

    Machine& machine_;
    int left_ = 1, top_ = 1, right_ = 80, bottom_ = 2;
    std::array<MenuLabel, kMaxMenus> titles_;
    std::uint8_t color_ = 7;
    int menuCount_ = 1;
    bool isShown_ = false;
    int currentMenu_ = 1;
    int currentItem_ = 1;
    std::array<PullDownMenu, kMaxMenus> menus_;
    int spacing_ = 1;
    int menuWidth_ = 20;
    std::vector<std::uint8_t> handedOver_;
};

}  // namespace vessantor
