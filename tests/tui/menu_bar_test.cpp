/*
 * Exercises the pull-down menu bar through its Run loop, which takes keys and mouse states from a
 * simulated machine and returns the chosen menu, item and ending key. The fixture shows a bar of
 * seven menus; keys are queued before Run, while mouse tests install a scripted host that feeds
 * clicks and keys as the loop polls. Run reports 13 for a choice and 27 for leaving, also when the
 * input runs out. A choice leaves its menu pulled down and the bar remembers its position, so
 * later steps of a test depend on earlier ones.
 */
#include <gtest/gtest.h>

#include "screen_helpers.hpp"
#include "tui/menu_bar.hpp"
#include "tui/text_output.hpp"

namespace vessantor {
namespace {

using test::Back;
using test::Click;
using test::Fore;
using test::Release;
using test::ScreenLines;
using test::ScreenText;
using test::ScriptHost;
using test::ScriptStep;

// The program's bar: seven menus, 20 columns wide, colour 7.
void BuildProgramBar(MenuBar& bar) {
    // The hot position of a title counts from 0: in " Differents" index 0 is the blank and 1 the
    // D.
    std::array<MenuLabel, kMaxMenus> titles{
        MenuLabel(" Differents", 1), MenuLabel(" Fractales", 1), MenuLabel(" Resolution", 1), MenuLabel(" Colors", 1),
        MenuLabel(" Work", 1),       MenuLabel(" Movie", 1),     MenuLabel(" End", 1)};
    // Hot positions of items count from 1, unlike those of the titles: 2 is the first letter after
    // the blank, and 10 in " Draw to End" is the E. Mixing up the two countings moves the hot
    // letter by one.
    std::array<MenuItems, kMaxMenus> items{};
    items[0] = {MenuLabel(" Informations    ", 2), MenuLabel(" Change Dir      ", 2), MenuLabel(" Screenshot      ", 2)};
    items[1] = {MenuLabel(" Change Fractal  ", 2), MenuLabel(" Draw Fractal    ", 2), MenuLabel(" Draw to End     ", 10),
                MenuLabel(" Last Fractal    ", 2), MenuLabel(" Original Value  ", 2)};
    items[2] = {MenuLabel(" 320 x  200      ", 9), MenuLabel(" 640 x  480      ", 9)};
    items[3] = {MenuLabel(" 256 Colors      ", 2)};
    items[4] = {MenuLabel(" Zooming in File ", 2), MenuLabel(" Load PCX File   ", 2)};
    items[5] = {MenuLabel(" Loading FLI file", 2), MenuLabel(" Make Movie File ", 2)};
    items[6] = {MenuLabel(" Not for Today   ", 2), MenuLabel(" End of Program  ", 2)};
    bar.Init(1, 1, 80, 2, 7, 7, 20, titles, items);
}

// An extended key has ASCII 0 and is told apart by its scan code; Ch builds the opposite, a
// character with scan code 0.
KeyStroke Ext(std::uint8_t scan) { return KeyStroke{0, scan}; }
KeyStroke Ch(char c) { return KeyStroke{static_cast<std::uint8_t>(c), 0}; }

// The bar is built on the machine, so machine has to be declared first. RunWith queues its keys
// before calling Run, which would otherwise find no input and leave with 27.
struct MenuBarTest : ::testing::Test {
    Machine machine;
    MenuBar bar{machine};
    void SetUp() override {
        InitInputServices(machine);
        BuildProgramBar(bar);
        bar.Show();
    }
    void Keys(std::initializer_list<KeyStroke> keys) {
        for (const KeyStroke& k : keys) PushKey(machine, k.ascii, k.scan);
    }
    MenuChoice RunWith(std::initializer_list<KeyStroke> keys) {
        Keys(keys);
        return bar.Run();
    }
};

void ExpectChoice(const MenuChoice& choice, int menu, int item, int key) {
    EXPECT_EQ(choice.menu, menu);
    EXPECT_EQ(choice.item, item);
    EXPECT_EQ(choice.key, key);
}

TEST_F(MenuBarTest, LayoutOfTheProgramsBar) {
    EXPECT_EQ(bar.spacing(), 11);
    // Menus start 11 columns apart, 80 div 7. The seventh would start at 67 and end at 87, so it
    // is moved left to 60 to end at column 80.
    const int lefts[] = {1, 12, 23, 34, 45, 56, 60};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(bar.menu(i).left(), lefts[i - 1]) << i;
        EXPECT_EQ(bar.menu(i).right(), lefts[i - 1] + 20) << i;
        EXPECT_EQ(bar.menu(i).top(), 2);
    }
    // Top row 2, five items and the lower border give row 8.
    EXPECT_EQ(bar.menu(2).bottom(), 2 + 5 + 1);
    const std::string row1 = ScreenLines(machine)[0];
    EXPECT_EQ(row1.substr(0, 11), " Differents");
    EXPECT_EQ(row1.substr(11, 10), " Fractales");
    // The title stays at column 67 although its menu was moved to 60.
    EXPECT_EQ(row1.substr(66, 4), " End");
    EXPECT_EQ(Fore(machine, 2, 1), 4);  // hot letter D red
    EXPECT_EQ(Fore(machine, 3, 1), 15);
    EXPECT_EQ(Back(machine, 80, 1), 7);
}

TEST_F(MenuBarTest, EscClosesTheMenuFirstAndThenEndsRun) {
    ExpectChoice(RunWith({Ch('f'), Ch(27), Ch(27)}), 0, 0, 27);
    EXPECT_FALSE(bar.menu(2).isOpen());
}

TEST_F(MenuBarTest, EnterAndArrowsDoNothingWithNoMenuPulledDown) {
    ExpectChoice(RunWith({Ch(13), Ext(key::kRight), Ext(key::kLeft), Ext(key::kDown), Ch(27)}), 0, 0, 27);
    EXPECT_EQ(bar.currentMenu(), 1);
}

TEST_F(MenuBarTest, ItemsWrapAroundUpAndDown) {
    // F opens the menu on item 1 and Up wraps to the last of five. The menu is still open for the
    // next call, which therefore starts on item 5 and wraps down to 1.
    ExpectChoice(RunWith({Ch('F'), Ext(key::kUp), Ch(13)}), 2, 5, 13);
    ExpectChoice(RunWith({Ext(key::kDown), Ch(13)}), 2, 1, 13);
}

TEST_F(MenuBarTest, MenusWrapAroundLeftAndRight) {
    ExpectChoice(RunWith({Ch('e'), Ext(key::kRight), Ch(13)}), 1, 1, 13);
    ExpectChoice(RunWith({Ext(key::kLeft), Ch(13)}), 7, 1, 13);
}

TEST_F(MenuBarTest, TitleHotLetterOpensAndItemHotLetterChoosesAtOnce) {
    ExpectChoice(RunWith({Ch('f'), Ch('e')}), 2, 3, 13);  // "Draw to End": hot letter at 10
    EXPECT_TRUE(bar.menu(2).isOpen());
    // While a menu is down, a letter is matched against its items, as the 'e' above shows. The
    // menu has to be closed before R can open another one by its title.
    bar.CloseCurrent();
    ExpectChoice(RunWith({Ch('R'), Ch('4')}), 3, 2, 13);
}

TEST_F(MenuBarTest, PulledDownMenuShowsItemsAndHighlight) {
    // Menu 2 has its border in column 12 and row 2, so item texts start at column 13 and item n
    // stands in row 2 + n. The shadow falls in column 33, one past the right border at 32.
    bar.OpenMenu(2);
    bar.MoveItem(+1);
    EXPECT_EQ(bar.currentItem(), 2);
    EXPECT_EQ(ScreenText(machine, 13, 3, 17), " Change Fractal  ");
    EXPECT_EQ(ScreenText(machine, 13, 4, 17), " Draw Fractal    ");
    EXPECT_EQ(Back(machine, 13, 4), 4);  // highlighted: white on red
    EXPECT_EQ(Fore(machine, 13, 4), 15);
    EXPECT_EQ(Fore(machine, 14, 4), 1);  // its hot letter blue
    EXPECT_EQ(Back(machine, 13, 3), 7);
    EXPECT_EQ(Fore(machine, 14, 3), 4);  // other hot letters red
    EXPECT_EQ(Fore(machine, 22, 5), 4);  // "Draw to End": the E at position 10
    EXPECT_EQ(static_cast<std::uint8_t>(ScreenLines(machine)[1][11]), 213);
    EXPECT_EQ(test::AttrAt(machine, 33, 4), 0x08);  // shadow column
}

TEST_F(MenuBarTest, ClosingTheMenuGivesBackTheScreen) {
    // The snapshot is taken with the bar already shown. The walk passes the menus at columns 45 to
    // 65, 56 to 76 and 60 to 80, which overlap, so a wrong restore would leave remains behind.
    const auto before = machine.video.text.memory;
    ExpectChoice(RunWith({Ch('w'), Ext(key::kRight), Ext(key::kRight), Ch(' '), Ch(27)}), 0, 0, 27);
    EXPECT_EQ(machine.video.text.memory, before);
}

TEST_F(MenuBarTest, StatePersistsAcrossRuns) {
    ExpectChoice(RunWith({Ch('f'), Ext(key::kDown), Ext(key::kDown), Ch(13)}), 2, 3, 13);
    bar.CloseCurrent();
    bar.Hide();
    bar.Show();
    // Down does nothing while no menu is open, so item 3 can only come from the position kept
    // through CloseCurrent, Hide and Show.
    ExpectChoice(RunWith({Ext(key::kDown), Ch('f'), Ch(13)}), 2, 3, 13);
}

TEST_F(MenuBarTest, ClickOnTheBarOpensTheMenuByColumn) {
    {
        ScriptHost host(machine, {Click(11, 1), Release(), ScriptStep{1, 0, 0, 0, {Ch(13)}}});
        ExpectChoice(bar.Run(), 2, 1, 13);  // 11 div 11 + 1 = 2
    }
    bar.CloseCurrent();
    {
        ScriptHost host(machine, {Click(1, 2), Release(), ScriptStep{1, 0, 0, 0, {Ch(13)}}});
        ExpectChoice(bar.Run(), 1, 1, 13);  // row 2 belongs to the bar
    }
}

TEST_F(MenuBarTest, LeftClickOnAnItemChoosesItAndRightClickCloses) {
    {
        // Column 25 gives 25 div 11 + 1 = 3. Items of that menu begin in row 3, so the click in
        // row 4 takes item 2 without Enter.
        ScriptHost host(machine, {Click(25, 1), Release(), Click(30, 4), Release()});
        ExpectChoice(bar.Run(), 3, 2, 13);
        EXPECT_EQ(host.paused, 100u);
        EXPECT_EQ(machine.input.mouse.buttons, mouse_button::kLeft);  // the click is not consumed
    }
    // The left button is still down from the first script. Without this reset the next Run would
    // start with a held click; menu 3 is meant to be still open.
    SetMouseState(machine, 0, 0, 0);
    {
        ScriptHost host(machine, {Click(30, 10, mouse_button::kRight), Release()});
        ExpectChoice(bar.Run(), 0, 0, 27);  // right click closed it, then nobody is left
        EXPECT_FALSE(bar.menu(3).isOpen());
    }
}

TEST_F(MenuBarTest, ClickOnTheMovedLastMenuHitsItsItems) {
    // 75 div 11 + 1 = 7. Column 62 lies left of the title but inside the moved menu, so hits must
    // be tested against the real box.
    ScriptHost host(machine, {Click(75, 1), Release(), Click(62, 4), Release()});
    ExpectChoice(bar.Run(), 7, 2, 13);
}

TEST_F(MenuBarTest, ClickRightOfTheLastTitleOpensNothing) {
    ScriptHost host(machine, {Click(79, 1), Release()});
    ExpectChoice(bar.Run(), 0, 0, 27);
    EXPECT_EQ(bar.currentMenu(), 1);  // 79 div 11 + 1 = 8 does not exist
    EXPECT_FALSE(bar.menu(1).isOpen());
}

TEST_F(MenuBarTest, BothButtonsAndClicksOutsideTheMenuCloseOrIgnore) {
    // Cell 5,5 is on item 3 of the open menu, yet with both buttons down it neither chooses nor
    // moves the highlight: Enter still takes item 1.
    ScriptHost host(machine, {Click(2, 1), Release(), Click(5, 5, 3), Release(), ScriptStep{1, 0, 0, 0, {Ch(13)}}});
    ExpectChoice(bar.Run(), 1, 1, 13);
    bar.CloseCurrent();
    ScriptHost outside(machine, {Click(2, 1), Release(), Click(50, 20), Release(), ScriptStep{1, 0, 0, 0, {Ch(13)}}});
    ExpectChoice(bar.Run(), 0, 0, 27);  // the click outside closed it; Enter then did nothing
}

TEST_F(MenuBarTest, EveryKeyInEveryStateEndsSafely) {
    // Tries each character code with no menu open, with Fractales open and with End open. Only one
    // test key is queued per Run, so Run must also return by itself once the queue is empty.
    for (int menuKey = 0; menuKey < 3; ++menuKey) {
        for (int c = 0; c < 256; ++c) {
            if (menuKey == 1) PushKey(machine, 'f');
            if (menuKey == 2) PushKey(machine, 'e');
            PushKey(machine, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c));
            const MenuChoice choice = bar.Run();
            EXPECT_TRUE(choice.key == 13 || choice.key == 27) << c;
            bar.CloseCurrent();
        }
    }
}

TEST(MenuBarEdges, MenuWithoutItemsAndBarWithoutRoom) {
    Machine machine;
    MenuBar bar(machine);
    std::array<MenuLabel, kMaxMenus> titles{MenuLabel("A", 0), MenuLabel("B", 0)};
    std::array<MenuItems, kMaxMenus> items{};
    // Items 1 and 2 of this menu stay empty, and the hot position 9 lies past the three letters.
    items[1][2] = MenuLabel("gap", 9);  // hot position outside the text
    bar.Init(1, 1, 2, 2, 7, 0, 20, titles, items);
    bar.Show();
    // Opens a menu with no items at all, where Down, Up and Enter have nothing to move to or
    // choose; Run must still end normally.
    PushKey(machine, 'a');
    PushExtendedKey(machine, key::kDown);
    PushExtendedKey(machine, key::kUp);
    PushKey(machine, 13);
    const MenuChoice choice = bar.Run();
    EXPECT_EQ(choice.key, 13);
    EXPECT_EQ(choice.menu, 1);
}

}  // namespace
}  // namespace vessantor
