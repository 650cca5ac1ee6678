/*
 * Runs a bar of titles with pull-down menus. MenuBar::Run polls the keyboard and the mouse and
 * passes what it finds to HandleKey or HandleMouse, which open, move or close menus and return
 * true once there is a result for the caller. MenuBar keeps the number of the current menu, and
 * Current() follows it, so a menu has to be hidden before that number changes. Each PullDownMenu
 * remembers its own highlighted item, and the bar copies it into currentItem_ after a change. Init
 * has to come before Show and Run, since it places the menus and fills in their labels.
 */
#include "tui/menu_bar.hpp"

#include <algorithm>

#include "platform/clock.hpp"
#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "tui/text_output.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kBlue = 1;
constexpr unsigned kClickPauseMs = 100;

// The hot letter of an item (1-based position), or 0 when the position lies
// outside the text.
char ItemHotLetter(const MenuLabel& label) {
    // For "Open" position 1 gives 'O'. Position 0 or one past the end gives 0, which callers take
    // as no hot letter.
    if (label.hot < 1 || label.hot > label.text.size()) return 0;
    return label.text[label.hot - 1u];
}

char TitleHotLetter(const MenuLabel& label) {
    // A title's position counts the characters in front, so it serves directly as index: 0 gives
    // the 'F' of "File".
    if (label.hot >= label.text.size()) return 0;
    return label.text[label.hot];
}

// With two labels on the same letter the later one wins.
template <std::size_t N>
int LastWithHotLetter(const std::array<MenuLabel, N>& labels, int count, char (*hotLetterOf)(const MenuLabel&),
                      char upper) {
    int found = 0;
    for (int i = 1; i <= count; ++i) {
        const char hot = hotLetterOf(labels[static_cast<std::size_t>(i - 1)]);
        // Only the label's letter is folded to upper case here, so the caller has to pass `upper`
        // already folded.
        if (hot != 0 && UpperChar(hot) == upper) found = i;
    }
    return found;
}

}  // namespace

// ---- PullDownMenu ----

void PullDownMenu::Init(int left, int top, int right, std::uint8_t backColor, std::uint8_t highlightColor,
                        const MenuItems& items) {
    left_ = left;
    top_ = top;
    right_ = right;
    items_ = items;
    // Counts the filled slots, while drawing and key search use slots 1 to itemCount_, so the
    // items must stand at the front of the array without gaps.
    itemCount_ = static_cast<int>(std::count_if(items.begin(), items.end(), [](const MenuLabel& l) { return !l.empty(); }));
    // Five items below top row 2 give bottom row 8: the frame takes rows 2 and 8, and item n
    // stands in row top + n.
    bottom_ = itemCount_ + top + 1;
    current_ = 1;
    backColor_ = backColor;
    highlightColor_ = highlightColor;
    textColor_ = kWhite;
    isOpen_ = false;
    window_.Init({.left = left, .top = top, .right = right, .bottom = bottom_,
                  .frameColor = kWhite, .backColor = backColor, .hasShadow = true, .frameStyle = 3});
}

void PullDownMenu::WriteItem(int n, std::uint8_t background, std::uint8_t hotColor) {
    const MenuLabel& label = items_[static_cast<std::size_t>(n - 1)];
    window_.SetColors(kWhite, background);
    window_.WriteText(1, n, label.text, kWhite);
    // Writes the hot letter again over the text in its own colour. The text starts in column 1, so
    // the 1-based position is also the column.
    if (const char hot = ItemHotLetter(label)) window_.WriteText(label.hot, n, std::string_view(&hot, 1), hotColor);
}

void PullDownMenu::Show() {
    if (isOpen_) return;
    // Set before the items are drawn because Highlight does nothing on a closed menu.
    isOpen_ = true;
    window_.Open();
    for (int i = 1; i <= itemCount_; ++i) WriteItem(i, backColor_, kRed);
    // current_ survives Hide, so a reopened menu shows the item highlighted last.
    Highlight(current_);
}

void PullDownMenu::Hide() {
    if (!isOpen_) return;
    isOpen_ = false;
    window_.Close();
}

void PullDownMenu::Highlight(int n) {
    // Item 0 does not exist: a menu without items highlights nothing.
    if (n < 1 || n > itemCount_ || !isOpen_) return;
    // The old item is repainted plain first; when n is the current item this order leaves it
    // highlighted.
    if (current_ >= 1 && current_ <= itemCount_) WriteItem(current_, backColor_, kRed);
    current_ = n;
    WriteItem(n, highlightColor_, kBlue);
    window_.SetColors(window_.textColor(), window_.backColor());
}

void PullDownMenu::Select(int n) {
    if (isOpen_ && n != current_ && n >= 1 && n <= itemCount_) Highlight(n);
}

void PullDownMenu::Move(int delta) {
    // Only the sign of delta counts; each call moves one item and wraps at the ends. In a menu
    // without items the target becomes 0 or 2, and Highlight refuses both.
    if (!isOpen_ || delta == 0) return;
    int target;
    if (delta < 0)
        target = current_ == 1 ? itemCount_ : current_ - 1;
    else
        target = current_ == itemCount_ ? 1 : current_ + 1;
    Highlight(target);
}

int PullDownMenu::ItemWithHotLetter(char upper) const {
    return LastWithHotLetter(items_, itemCount_, ItemHotLetter, upper);
}

// ---- MenuBar ----

namespace {

template <std::size_t... I>
std::array<PullDownMenu, kMaxMenus> MakeMenus(Machine& machine, std::index_sequence<I...>) {
    // PullDownMenu has no default constructor, so the array needs one initialiser per element. The
    // index only drives the expansion and its value is dropped.
    return {{((void)I, PullDownMenu(machine))...}};
}

}  // namespace

MenuBar::MenuBar(Machine& machine) : machine_(machine), menus_(MakeMenus(machine, std::make_index_sequence<kMaxMenus>{})) {}

void MenuBar::Init(int left, int top, int right, int bottom, std::uint8_t color, int menuCount, int menuWidth,
                   const std::array<MenuLabel, kMaxMenus>& titles, const std::array<MenuItems, kMaxMenus>& items) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    color_ = color;
    // At least one menu, which also keeps the spacing below from dividing by zero.
    menuCount_ = std::clamp(menuCount, 1, kMaxMenus);
    menuWidth_ = menuWidth;
    titles_ = titles;
    currentMenu_ = 1;
    currentItem_ = 1;
    isShown_ = false;
    // At least one column a title, so that a click can always be mapped to one.
    spacing_ = std::max(1, (right - left - 2) / menuCount_);
    for (int i = 1; i <= menuCount_; ++i) {
        // With left 1, right 80 and four menus the spacing is 77 / 4 = 19 and the titles start at
        // 1, 20, 39 and 58. A width of 25 would carry the last menu to 83, so it is placed at 55
        // to 80 instead.
        const int x = left + (i - 1) * spacing_;
        PullDownMenu& menu = menus_[static_cast<std::size_t>(i - 1)];
        if (x + menuWidth_ <= right)
            menu.Init(x, bottom, x + menuWidth_, color, kRed, items[static_cast<std::size_t>(i - 1)]);
        else
            menu.Init(right - menuWidth_, bottom, right, color, kRed, items[static_cast<std::size_t>(i - 1)]);
    }
}

void MenuBar::Show() {
    if (isShown_) return;
    isShown_ = true;
    SetForeground(machine_, kWhite);
    SetBackground(machine_, color_);
    PutText(machine_, left_, top_, Blanks(right_ - left_ + 1));
    for (int i = 0; i < menuCount_; ++i) {
        const int x = left_ + i * spacing_;
        const MenuLabel& title = titles_[static_cast<std::size_t>(i)];
        SetForeground(machine_, kWhite);
        PutText(machine_, x, top_, title.text);
        if (const char hot = TitleHotLetter(title)) {
            SetForeground(machine_, kRed);
            PutText(machine_, x + title.hot, top_, std::string_view(&hot, 1));
        }
    }
    ShowPointer(machine_);
}

void MenuBar::Hide() {
    if (!isShown_) return;
    isShown_ = false;
    Current().Hide();
    HidePointer(machine_);
}

void MenuBar::MoveMenu(int delta) {
    // Left and Right act only while a menu is down; on a closed bar the current menu stays as it
    // is.
    if (!Current().isOpen() || delta == 0) return;
    Current().Hide();
    if (delta < 0)
        currentMenu_ = currentMenu_ == 1 ? menuCount_ : currentMenu_ - 1;
    else
        currentMenu_ = currentMenu_ == menuCount_ ? 1 : currentMenu_ + 1;
    Current().Show();
    currentItem_ = Current().current();
}

void MenuBar::MoveItem(int delta) {
    if (!Current().isOpen()) return;
    Current().Move(delta);
    currentItem_ = Current().current();
}

void MenuBar::OpenMenu(int n) {
    if (n < 1 || n > menuCount_ || menus_[static_cast<std::size_t>(n - 1)].isOpen()) return;
    // The pointer is hidden while cells under it may change and shown again afterwards, as in the
    // other methods that open, close or select.
    HidePointer(machine_);
    Current().Hide();
    currentMenu_ = n;
    Current().Show();
    currentItem_ = Current().current();
    ShowPointer(machine_);
}

void MenuBar::SelectItem(int n) {
    HidePointer(machine_);
    // Select ignores a number out of range, so currentItem_ then keeps the item already
    // highlighted.
    Current().Select(n);
    currentItem_ = Current().current();
    ShowPointer(machine_);
}

void MenuBar::OpenCurrent() {
    HidePointer(machine_);
    Current().Show();
    currentItem_ = Current().current();
    ShowPointer(machine_);
}

void MenuBar::CloseCurrent() {
    HidePointer(machine_);
    Current().Hide();
    ShowPointer(machine_);
}

int MenuBar::TitleWithHotLetter(char upper) const {
    return LastWithHotLetter(titles_, menuCount_, TitleHotLetter, upper);
}

bool MenuBar::Chosen(MenuChoice& choice) {
    choice.menu = currentMenu_;
    choice.item = currentItem_;
    choice.key = key::kEnter;
    return true;
}

bool MenuBar::HandleKey(std::uint8_t c, MenuChoice& choice) {
    choice.key = c;
    switch (c) {
        case key::kEsc:
            // Esc works in two stages: it first closes a pulled-down menu, and only with none down
            // does it end Run with 0, 0.
            if (Current().isOpen()) {
                CloseCurrent();
                return false;
            }
            choice.menu = 0;
            choice.item = 0;
            return true;
        case key::kEnter:
            return Current().isOpen() && Chosen(choice);
        case key::kSpace:
            CloseCurrent();
            return false;
        case 0: {
            const std::uint8_t scan = ReadKey(machine_);
            choice.key = scan;
            // Looked up before the cursor keys, so a cursor key that is handed over no longer
            // moves anything in the bar.
            if (std::find(handedOver_.begin(), handedOver_.end(), scan) != handedOver_.end()) {
                choice.menu = currentMenu_;
                choice.item = currentItem_;
                choice.handedOver = true;
                return true;
            }
            if (scan == key::kRight) MoveMenu(+1);
            if (scan == key::kLeft) MoveMenu(-1);
            if (scan == key::kDown) MoveItem(+1);
            if (scan == key::kUp) MoveItem(-1);
            return false;
        }
        default:
            break;
    }
    const char upper = UpperChar(static_cast<char>(c));
    // The same letter means a title while the bar is closed and an item of the open menu
    // otherwise. A title only pulls its menu down; an item is chosen at once, without Enter.
    if (!Current().isOpen()) {
        if (const int n = TitleWithHotLetter(upper)) {
            OpenMenu(n);
            choice.key = 0;
        }
        return false;
    }
    if (const int n = Current().ItemWithHotLetter(upper)) {
        SelectItem(n);
        return Chosen(choice);
    }
    return false;
}

bool MenuBar::HandleMouse(MenuChoice& choice) {
    const std::uint16_t buttons = MouseButtons(machine_);
    // The mouse position is in pixels, 8 to a cell: x from 0 to 7 is column 1 and 632 is column
    // 80.
    const int column = MouseX(machine_) / 8 + 1;
    const int row = MouseY(machine_) / 8 + 1;
    if (buttons == mouse_button::kRight) {
        CloseCurrent();
        return false;
    }
    // Both tests compare the whole button state, so pressing both buttons at once does nothing.
    if (buttons != mouse_button::kLeft) return false;

    if (column >= left_ && column <= right_ && row >= top_ && row <= bottom_) {
        // With left 1 and spacing 19, columns 1 to 18 give menu 1 and columns 19 to 37 give menu
        // 2, whose title starts at 20.
        const int n = column / spacing_ + 1;
        if (n > menuCount_) return false;  // right of the last title: no menu there
        // A held button is seen again on every pass of Run; without this test the open menu would
        // be closed and redrawn each time.
        if (n != currentMenu_ || !Current().isOpen()) {
            CloseCurrent();
            currentMenu_ = n;
            OpenCurrent();
        }
        return false;
    }
    // The columns of the menu as it is placed, also for a menu moved left
    // to end at the bar's edge.
    const PullDownMenu& menu = Current();
    const int b = menu.left() - 1;
    // The row test leaves out the top and bottom frame rows, so row - top below is an item number
    // from 1 to itemCount().
    const bool inside = b < column && column < b + menuWidth_ && menu.top() < row && row < menu.bottom();
    if (!inside) {
        CloseCurrent();
        return false;
    }
    // A closed menu still has its position, so a click where it would be must not choose anything.
    if (!menu.isOpen()) return false;
    SelectItem(row - menu.top());
    Chosen(choice);
    PauseMilliseconds(machine_, kClickPauseMs);
    return true;
}

MenuChoice MenuBar::Run() {
    MenuChoice choice;
    // One `choice` serves all passes and its key may change on a pass that does not end the loop;
    // it counts only once a handler returns true.
    for (;;) {
        if (KeyAvailable(machine_)) {
            if (HandleKey(ReadKey(machine_), choice)) return choice;
        } else if (InputExhausted(machine_)) {
            // Nobody at the keyboard or the mouse: back out as with Esc.
            if (HandleKey(key::kEsc, choice)) return choice;
            continue;
        }
        if (MousePresent(machine_) && MouseEnabled(machine_)) {
            if (HandleMouse(choice)) return choice;
        }
    }
}

}  // namespace vessantor
