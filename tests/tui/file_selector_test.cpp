/*
 * Checks how pick lists are built and sorted, and how the picker moves through them on an emulated
 * text screen. An entry pairs a name with a number given before sorting, so the number still tells
 * where the entry came from. The sort is compared with a plain recursive version, down to the
 * order of equal names. Picker tests queue keys before the call, and those that need to see the
 * screen install an input host that reads it once the queue is empty and then supplies the next
 * key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "screen_helpers.hpp"
#include "tui/file_selector.hpp"

namespace vessantor {
namespace {

using test::Back;
using test::ScreenText;

// Copies the list into a vector, which can be compared whole with the expected entries.
std::vector<PickEntry> Entries(const PickList& list) { return {list.begin(), list.end()}; }

// Numbers the names from 1 in the order given, before any sorting.
PickList ListOf(std::initializer_list<const char*> names) {
    PickListBuilder builder;
    std::uint16_t number = 1;
    for (const char* name : names) builder.Append(name, number++);
    return builder.Take();
}

// The program's sort, written the obvious recursive way, as the reference.
std::vector<PickEntry> ReferenceSort(std::vector<PickEntry> list) {
    if (list.size() < 2) return list;
    std::vector<PickEntry> odd, even;
    // Splitting by alternate positions, not into halves, fixes the order of equal names: three
    // equal entries 1, 2, 3 split into 1, 3 and 2 and come out as 1, 3, 2. A stable sort would
    // therefore not match this reference.
    for (std::size_t i = 0; i < list.size(); ++i) (i % 2 == 0 ? odd : even).push_back(list[i]);
    odd = ReferenceSort(odd);
    even = ReferenceSort(even);
    std::vector<PickEntry> merged;
    std::size_t a = 0, b = 0;
    while (a < odd.size() && b < even.size()) merged.push_back(odd[a].name <= even[b].name ? odd[a++] : even[b++]);
    while (a < odd.size()) merged.push_back(odd[a++]);
    while (b < even.size()) merged.push_back(even[b++]);
    return merged;
}

TEST(SortEntries, ByteOrderWithShorterPrefixFirst) {
    // Bytes compare as unsigned values, so E4h sorts after the ASCII letters, and B (42h) comes
    // before a (61h).
    PickList list = ListOf({"ABD", "ABC", "AB", "\xE4", "a", "B", ""});
    SortEntries(list);
    std::vector<std::string> names;
    for (const PickEntry& e : list) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"", "AB", "ABC", "ABD", "B", "a", "\xE4"}));
}

TEST(SortEntries, MatchesTheRecursiveMergeSortAlsoForEqualNames) {
    // The fixed seed gives the same lists on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        PickListBuilder builder;
        std::vector<PickEntry> plain;
        const int length = static_cast<int>(random() % 70);
        for (int i = 0; i < length; ++i) {
            // One or two copies of a letter from A to C make only six different names, so ties are
            // common among up to 69 entries, and the numbers reveal their order.
            const std::string name(1 + random() % 2, static_cast<char>('A' + random() % 3));
            builder.Append(name, static_cast<std::uint16_t>(i + 1));
            plain.push_back(PickEntry{name, static_cast<std::uint16_t>(i + 1)});
        }
        PickList list = builder.Take();
        SortEntries(list);
        ASSERT_EQ(Entries(list), ReferenceSort(plain)) << "round " << round;
    }
}

TEST(SortEntries, HundredThousandEntriesSortWithoutDeepRecursion) {
    PickListBuilder builder;
    // 7919 shares no factor with 100000, so the remainders run through every value once and the
    // names are all different. The numbers wrap beyond 65535, which does no harm because only
    // names are checked.
    for (int i = 0; i < 100000; ++i) builder.Append("F" + std::to_string((i * 7919) % 100000), static_cast<std::uint16_t>(i));
    PickList list = builder.Take();
    SortEntries(list);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const PickEntry& a, const PickEntry& b) { return a.name < b.name; }));
}

TEST(ListSearchResults, NumbersFollowTheDeliveryOrder) {
    const std::vector<DosDirEntry> delivered{{"B.PCX", 0x20, 0}, {"A.PCX", 0x20, 0}, {"C.PCX", 0x21, 0}};
    std::size_t next = 0;
    // The callback plays the directory search: it fills in one entry per call and returns false
    // once all are delivered.
    const PickList list = ListSearchResults(
        [&](DosDirEntry& e) {
            if (next == delivered.size()) return false;
            e = delivered[next++];
            return true;
        },
        0x27);
    // B.PCX was delivered first and keeps number 1 although sorting puts it second.
    EXPECT_EQ(Entries(list), (std::vector<PickEntry>{{"A.PCX", 2}, {"B.PCX", 1}, {"C.PCX", 3}}));
}

TEST(ListFractalTypes, SortedNamesCarryTheirTypeNumbers) {
    const PickList list = ListFractalTypes({"MANDELBROT", "JULIA", "SKAT", "CHAOS"});
    // SKAT stays type 3, its place in the unsorted list counted from 1, although it ends up last.
    EXPECT_EQ(Entries(list), (std::vector<PickEntry>{{"CHAOS", 4}, {"JULIA", 2}, {"MANDELBROT", 1}, {"SKAT", 3}}));
}

// ListFiles is given bare patterns, so the fixture moves the whole process into a scratch
// directory for the length of a test.
class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "vs_pick_XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so pattern holds the
        // real path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Goes back first, so the process is not left in a working directory that no longer
        // exists.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path previous_, dir_;
};

TEST_F(ScratchDirectory, ListingDirectoriesShowsDotEntriesAndSubdirectoriesOnly) {
    std::filesystem::create_directory("pics");
    std::filesystem::create_directory("MOVIES");
    std::ofstream("file.pcx") << "x";
    std::vector<std::string> names;
    for (const PickEntry& e : ListFiles("*.*", 0x10)) names.push_back(e.name);
    // The names come back in upper case although pics was created in lower case, and the plain
    // file is left out.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "MOVIES", "PICS"}));
    names.clear();
    for (const PickEntry& e : ListFiles("*.PCX", 0x27)) names.push_back(e.name);
    EXPECT_EQ(names, std::vector<std::string>{"FILE.PCX"});
    EXPECT_TRUE(ListFiles("*.FLI", 0x27).empty());
}

// ---- the picker ----

struct PickerTest : ::testing::Test {
    Machine machine;
    PickList Numbered(int count) {
        PickListBuilder builder;
        for (int i = 1; i <= count; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "N%03d", i);
            builder.Append(name, static_cast<std::uint16_t>(i));
        }
        return builder.Take();
    }
    // Queues all keys before the picker starts, so it can work through them without an input host;
    // the last key is Enter unless the caller gives another.
    PickEntry Choose(PickList list, std::initializer_list<std::uint8_t> scans, std::uint8_t last = 13) {
        for (std::uint8_t s : scans) PushExtendedKey(machine, s);
        PushKey(machine, last);
        return ChooseEntry(machine, std::move(list));
    }
};

TEST_F(PickerTest, EnterReturnsTheFirstEntryAtOnce) {
    EXPECT_EQ(Choose(Numbered(3), {}), (PickEntry{"N001", 1}));
}

TEST_F(PickerTest, GridMovesWrapAndRefuseEmptyCells) {
    // Entries fill four columns row by row, so of five entries N005 stands alone in row 1. Even a
    // short list has a grid of 25 rows, which is why Up from row 0 aims at row 24 and, finding no
    // entry there, stays.
    EXPECT_EQ(Choose(Numbered(5), {key::kRight, key::kRight, key::kRight, key::kRight}), (PickEntry{"N001", 1}));
    EXPECT_EQ(Choose(Numbered(5), {key::kRight, key::kDown}), (PickEntry{"N002", 2}));  // row 1 column 1 empty
    EXPECT_EQ(Choose(Numbered(5), {key::kDown}), (PickEntry{"N005", 5}));
    EXPECT_EQ(Choose(Numbered(5), {key::kLeft}), (PickEntry{"N004", 4}));
    EXPECT_EQ(Choose(Numbered(5), {key::kUp}), (PickEntry{"N001", 1}));  // row 24 is empty
    // With 100 entries row 24 is full: Up lands on N097, and Left wraps round to N100.
    EXPECT_EQ(Choose(Numbered(100), {key::kUp, key::kLeft}), (PickEntry{"N100", 100}));
}

TEST_F(PickerTest, EscGivesAnEmptyNameAndNumberOne) {
    EXPECT_EQ(Choose(Numbered(9), {key::kDown, key::kRight}, 27), (PickEntry{"", 1}));
    // An empty list gives the same result for Enter as for Esc.
    EXPECT_EQ(Choose(PickList{}, {}, 13), (PickEntry{"", 1}));
    EXPECT_EQ(Choose(PickList{}, {key::kDown}, 27), (PickEntry{"", 1}));
}

// 151 entries fill grid rows 0..37; row 37 holds N149, N150 and N151.
TEST_F(PickerTest, EveryEntryCanBeReachedWithTheCursorKeysAndPages) {
    // Entry n stands in row (n - 1) / 4 and column (n - 1) % 4, so one page down from the top
    // reaches row 23 and entry 93. A second page would lead to row 46, past the end, and stops at
    // the last filled cell of its column: 149 in column 0, but 148 in column 3.
    const struct {
        std::vector<std::uint8_t> scans;
        std::uint16_t chosen;
    } cases[] = {
        {{key::kUp}, 149},                                        // wraps to the last row
        {{key::kUp, key::kLeft}, 149},                            // row 37 column 3 is empty
        {{key::kUp, key::kDown}, 1},                              // and back round to the top
        {std::vector<std::uint8_t>(25, key::kDown), 101},         // past the hundredth
        {{key::kPageDown}, 93},                                   // a page of 23 rows
        {{key::kPageDown, key::kPageDown, key::kPageDown}, 149},  // stops at the column's last entry
        {{key::kRight, key::kRight, key::kRight, key::kPageDown, key::kPageDown}, 148},
        {{key::kPageDown, key::kPageDown, key::kRight, key::kRight, key::kRight}, 151},
        {{key::kPageDown, key::kPageUp}, 1},
        {{key::kPageUp}, 1},
    };
    for (const auto& c : cases) {
        for (std::uint8_t scan : c.scans) PushExtendedKey(machine, scan);
        PushKey(machine, 13);
        EXPECT_EQ(ChooseEntry(machine, Numbered(151)).number, c.chosen) << c.chosen;
    }
    // In a grid of 25 rows a page down from row 23 goes to the last row.
    EXPECT_EQ(Choose(Numbered(100), {key::kPageDown, key::kPageDown}), (PickEntry{"N097", 97}));
}

// However long the list, the first screen is the one a list of 100 shows,
// and a page down turns the view with the highlight.
TEST_F(PickerTest, LongListsShowTheirFirstScreenAsBeforeAndTurnPages) {
    struct Peek : InputHost {
        Machine& m;
        std::vector<std::uint8_t> afterFirst;  // keys to give after the first look
        std::vector<std::vector<std::string>> looks;
        explicit Peek(Machine& machine) : m(machine) { m.input.host = this; }
        ~Peek() override { m.input.host = nullptr; }
        void Poll(const PollInfo& info) override {
            // With no key queued the picker has taken all its input so far, so the screen shows
            // the outcome.
            if (info.keyQueued) return;
            looks.push_back(test::ScreenLines(m));
            if (looks.size() == 1) {
                // If afterFirst is empty this look supplies no key; the next poll then takes a
                // second look and presses Enter.
                for (std::uint8_t scan : afterFirst) PushExtendedKey(m, scan);
            } else {
                PushKey(m, 13);
            }
        }
        void WaitForInput() override {}
    };
    std::vector<std::string> hundred;
    {
        // Records the reference screen; the inner scope detaches this host before the next one is
        // installed.
        Peek peek(machine);
        ChooseEntry(machine, Numbered(100));
        hundred = peek.looks.front();
    }
    Peek peek(machine);
    peek.afterFirst = {key::kPageDown};
    // Page down moves the highlight from row 0 to row 23. The view then holds the last 23 of 38
    // rows, starting at row 15, whose first entry is 15 * 4 + 1 = 61.
    EXPECT_EQ(ChooseEntry(machine, Numbered(151)).number, 93);
    ASSERT_EQ(peek.looks.size(), 2u);
    EXPECT_EQ(peek.looks[0], hundred);
    EXPECT_EQ(peek.looks[1][1].substr(2, 4), "N061");   // grid rows 15..37 shown
    EXPECT_EQ(peek.looks[1][23].substr(2, 4), "N149");
    EXPECT_EQ(peek.looks[1][23].substr(42, 4), "N151");
}

TEST_F(PickerTest, GridLayoutAndHighlightOnScreen) {
    struct Peek : InputHost {
        Machine& m;
        std::vector<std::string> lines;
        std::uint8_t highlightBack = 0, otherBack = 0;
        explicit Peek(Machine& machine) : m(machine) { m.input.host = this; }
        ~Peek() override { m.input.host = nullptr; }
        void Poll(const PollInfo& info) override {
            if (info.keyQueued || !lines.empty()) return;
            lines = test::ScreenLines(m);
            // Back counts columns and rows from 1, ScreenLines from 0: (23, 3) is column 22 of
            // lines[2], where the highlighted N006 starts, and (3, 2) is the start of N001.
            highlightBack = Back(m, 23, 3);
            otherBack = Back(m, 3, 2);
            PushKey(m, 13);
        }
        void WaitForInput() override {}
    } peek(machine);
    PushExtendedKey(machine, key::kRight);
    PushExtendedKey(machine, key::kDown);
    EXPECT_EQ(ChooseEntry(machine, Numbered(8)), (PickEntry{"N006", 6}));
    ASSERT_FALSE(peek.lines.empty());
    EXPECT_NE(peek.lines[0].find("[ It's Your Choice ! ]"), std::string::npos);
    EXPECT_EQ(peek.lines[1].substr(2, 4), "N001");   // column 0 at window column 2
    EXPECT_EQ(peek.lines[1].substr(22, 4), "N002");  // column 1 at window column 22
    EXPECT_EQ(peek.lines[1].substr(62, 4), "N004");
    EXPECT_EQ(peek.lines[2].substr(22, 4), "N006");
    EXPECT_EQ(peek.highlightBack, 4);
    EXPECT_EQ(peek.otherBack, 1);
}

TEST_F(PickerTest, LastTwoGridRowsScrollIntoViewAndBack) {
    struct Peek : InputHost {
        Machine& m;
        std::string topRow, bottomRow;
        explicit Peek(Machine& machine) : m(machine) { m.input.host = this; }
        ~Peek() override { m.input.host = nullptr; }
        void Poll(const PollInfo& info) override {
            if (info.keyQueued || !topRow.empty()) return;
            topRow = ScreenText(m, 3, 2, 4);
            bottomRow = ScreenText(m, 3, 24, 4);
            PushKey(m, 13);
        }
        void WaitForInput() override {}
    } peek(machine);
    PushExtendedKey(machine, key::kUp);  // row 24
    EXPECT_EQ(ChooseEntry(machine, Numbered(100)), (PickEntry{"N097", 97}));
    // The window shows 23 of the 25 rows, so with row 24 at the bottom row 2 is at the top, and
    // its first entry is 2 * 4 + 1 = 9.
    EXPECT_EQ(peek.topRow, "N009");     // grid rows 2..24 shown
    EXPECT_EQ(peek.bottomRow, "N097");
}

TEST_F(PickerTest, WindowIsGivenBackAfterwards) {
    test::FillScreen(machine);
    const auto before = machine.video.text.memory;
    // Up jumps to row 24 and the Downs return to the top, so the window has scrolled both ways
    // before it closes.
    Choose(Numbered(100), {key::kUp, key::kDown, key::kDown});
    EXPECT_EQ(machine.video.text.memory, before);
}

TEST_F(PickerTest, NobodyAtTheKeyboardLeavesLikeEsc) {
    // The highlight is on N002 when the keys run out, yet that entry must not be returned without
    // an Enter.
    PushExtendedKey(machine, key::kRight);
    EXPECT_EQ(ChooseEntry(machine, Numbered(4)), (PickEntry{"", 1}));
}

}  // namespace
}  // namespace vessantor
