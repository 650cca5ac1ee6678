/*
 * Compares the tree ShellMenuTree returns with literal tables of items and titles, then the bar
 * BuildMenuBar fills with fixed columns and rows. The last two tests build ShellWindows on a fresh
 * Machine and check how each window is created and that CloseAll closes the open ones. The
 * expected values are literals, so a changed label, hot position or window edge in the shell has
 * to be changed here too.
 */
#include <gtest/gtest.h>

#include "shell/menu_tree.hpp"
#include "shell/windows.hpp"
#include "tui/menu_bar.hpp"

namespace vessantor {
namespace {

// Menu and item count from 1, and so does hot, the position of the hot letter within text. In the
// row for "Draw to End" hot is 10, because the E is at index 9 behind the leading blank.
struct ItemCase {
    int menu;
    int item;
    const char* text;
    std::uint8_t hot;
    char letter;
};

// The whole tree as the program shows it.
constexpr ItemCase kItems[] = {
    {1, 1, " Informations    ", 2, 'I'}, {1, 2, " Change Dir      ", 2, 'C'}, {1, 3, " Screenshot      ", 2, 'S'},
    {2, 1, " Change Fractal  ", 2, 'C'}, {2, 2, " Draw Fractal    ", 2, 'D'}, {2, 3, " Draw to End     ", 10, 'E'},
    {2, 4, " Last Fractal    ", 2, 'L'}, {2, 5, " Original Value  ", 2, 'O'},
    {3, 1, " 320 x  200      ", 9, '2'}, {3, 2, " 640 x  480      ", 9, '4'}, {3, 3, " 800 x  600      ", 9, '6'},
    {3, 4, " 1024 x  768     ", 10, '7'}, {3, 5, " 1280 x 1024     ", 9, '1'},
    {4, 1, " 256 Colors      ", 2, '2'}, {4, 2, " 32768 Colors    ", 2, '3'}, {4, 3, " 65535 Colors    ", 2, '6'},
    {4, 4, " 16.7 Mil Colors ", 2, '1'},
    {5, 1, " Zooming in File ", 2, 'Z'}, {5, 2, " Load PCX File   ", 2, 'L'}, {5, 3, " Load only Values", 12, 'V'},
    {5, 4, " Save only Values", 2, 'S'}, {5, 5, " Active Color Map", 2, 'A'}, {5, 6, " Color Map Editor", 2, 'C'},
    {6, 1, " Loading FLI file", 2, 'L'}, {6, 2, " Make Movie File ", 2, 'M'},
    {7, 1, " Not for Today   ", 2, 'N'}, {7, 2, " End of Program  ", 2, 'E'},
};

TEST(ShellMenuTree, EveryItemTextAndHotLetter) {
    const MenuTree tree = ShellMenuTree();
    int counts[kMaxMenus] = {};
    for (const ItemCase& c : kItems) {
        const MenuLabel& label = tree.items[c.menu - 1][c.item - 1];
        EXPECT_EQ(label.text, c.text) << c.menu << "/" << c.item;
        EXPECT_EQ(label.hot, c.hot) << c.text;
        // Asserted, not just expected: the next line indexes the text with hot - 1, up to 11 here,
        // and must not run on a shorter string.
        ASSERT_EQ(label.text.size(), 17u) << c.text;
        EXPECT_EQ(label.text[c.hot - 1], c.letter) << c.text;
        // The count doubles as the index of the first unlisted item, which holds only while kItems
        // numbers each menu from 1 without gaps. Menu 5 counts 6, so its slots from index 6 on
        // must be empty.
        ++counts[c.menu - 1];
    }
    // Nothing beyond the listed items.
    for (int menu = 0; menu < kMaxMenus; ++menu)
        for (int item = counts[menu]; item < kMaxItems; ++item) {
            EXPECT_TRUE(tree.items[menu][item].empty()) << menu + 1 << "/" << item + 1;
            EXPECT_EQ(tree.items[menu][item].hot, 1) << menu + 1 << "/" << item + 1;
        }
}

TEST(ShellMenuTree, TitlesHaveTheirFirstLetterHot) {
    const MenuTree tree = ShellMenuTree();
    const char* titles[] = {" Differents", " Fractales", " Resolution", " Colors", " Work", " Movie", " End"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tree.titles[i].text, titles[i]);
        EXPECT_EQ(tree.titles[i].hot, 1);
    }
    for (int i = 7; i < kMaxMenus; ++i) EXPECT_TRUE(tree.titles[i].empty());
}

TEST(ShellMenuTree, BarGeometry) {
    Machine machine;
    MenuBar bar(machine);
    BuildMenuBar(bar);
    EXPECT_EQ(bar.menuCount(), 7);
    EXPECT_EQ(bar.spacing(), 11);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(bar.menu(i).left(), 1 + 11 * (i - 1));
        EXPECT_EQ(bar.menu(i).top(), 2);
    }
    // By the rule above the seventh menu would start at 1 + 11 * 6 = 67; it stands at 60 instead,
    // and its 21 columns end on column 80.
    EXPECT_EQ(bar.menu(7).left(), 60);
    EXPECT_EQ(bar.menu(7).right(), 80);
    EXPECT_EQ(bar.menu(5).itemCount(), 6);
    // Top row 2, six item rows 3 to 8, then the lower frame row: 2 + 6 + 1 = 9.
    EXPECT_EQ(bar.menu(5).bottom(), 9);
}

struct WindowCase {
    const char* name;
    // A pointer to member, so one loop can reach a different window of the same ShellWindows
    // object for each row.
    TextWindow ShellWindows::*window;
    int left, top, right, bottom;
    std::uint8_t frame, back;
    const char* title;
    bool shadow;
    std::uint8_t style;
};

TEST(ShellWindows, CreatedWithTheirParametersAndClosed) {
    const WindowCase cases[] = {
        {"ActualValues", &ShellWindows::actualValues, 1, 2, 80, 25, 15, 1, "Actual Values", false, 0},
        {"MovieEditor", &ShellWindows::movieEditor, 1, 2, 80, 25, 15, 1, "Movie Editor", false, 0},
        {"InputValues", &ShellWindows::inputValues, 1, 1, 80, 25, 1, 5, "Input Values", false, 0},
        {"Message", &ShellWindows::message, 15, 5, 65, 15, 8, 7, "", true, 3},
        {"Informations", &ShellWindows::informations, 5, 5, 75, 18, 1, 4, "Informations", true, 3},
        {"OriginalValues", &ShellWindows::originalValues, 5, 5, 75, 20, 1, 4, "Original Values of the Fractal", true, 0},
        {"Choice", &ShellWindows::choice, 1, 1, 80, 25, 15, 1, "It's Your Choice !", false, 0},
    };
    Machine machine;
    ShellWindows windows(machine);
    for (const WindowCase& c : cases) {
        const TextWindow& w = windows.*(c.window);
        EXPECT_EQ(w.left(), c.left) << c.name;
        EXPECT_EQ(w.top(), c.top) << c.name;
        EXPECT_EQ(w.right(), c.right) << c.name;
        EXPECT_EQ(w.bottom(), c.bottom) << c.name;
        EXPECT_EQ(w.frameColor(), c.frame) << c.name;
        EXPECT_EQ(w.backColor(), c.back) << c.name;
        EXPECT_EQ(w.title(), c.title) << c.name;
        EXPECT_EQ(w.hasShadow(), c.shadow) << c.name;
        EXPECT_EQ(w.frameStyle(), c.style) << c.name;
        EXPECT_FALSE(w.isOpen()) << c.name;
    }
}

TEST(ShellWindows, CloseAllClosesWhatIsOpen) {
    Machine machine;
    ShellWindows windows(machine);
    // The screen before a window opens. Closing has to put back the cells the window covered, not
    // just mark it closed.
    const auto before = machine.video.text.memory;
    windows.actualValues.Open();
    windows.CloseAll();
    EXPECT_EQ(machine.video.text.memory, before);
    // Two windows are open at once, with choice covering the whole 80 x 25 screen over message;
    // here only the open flags are checked.
    windows.message.Open();
    windows.choice.Open();
    windows.CloseAll();
    EXPECT_FALSE(windows.message.isOpen());
    EXPECT_FALSE(windows.choice.isOpen());
}

}  // namespace
}  // namespace vessantor
