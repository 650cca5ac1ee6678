/*
 * Drives a window's one-line text input, a yes/no question and a wait for a key or click on a
 * simulated machine. The fixture opens a window over the whole screen; its helper queues the
 * keystrokes, lets the field consume them and returns the text. Keys are queued before the call,
 * because the field reads on until Enter, Tab or the end of the input; one test instead supplies
 * Enter from an input host while the field waits. Screen checks use absolute 1-based columns and
 * rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen_helpers.hpp"
#include "tui/line_editor.hpp"
#include "tui/text_output.hpp"
#include "tui/text_window.hpp"

namespace vessantor {
namespace {

using test::Back;
using test::Fore;
using test::ScreenText;

struct EditorTest : ::testing::Test {
    Machine machine;
    TextWindow window{machine, {.left = 1, .top = 1, .right = 80, .bottom = 25,
                                .frameColor = 1, .backColor = 5, .title = "Input Values"}};
    void SetUp() override {
        InitTextOutput(machine);
        window.Open();
    }
    // The window's corner is 1,1, so window position 2,3 is screen column 3, row 4. The
    // 17-character prompt fills columns 3 to 19, column 20 stays blank, and a field of ten covers
    // 21 to 30.
    std::string Edit(const char* typed, const char* initial = "", int maxLength = 10) {
        PushText(machine, typed);
        return window.EditField("Max Iteration  : ", 2, 3, maxLength, initial);
    }
};

TEST_F(EditorTest, TypedCharactersAreAppendedAndShownInTheField) {
    EXPECT_EQ(Edit("-1.5E+3\r"), "-1.5E+3");
    // Prompt at window column 2, field one blank column after it.
    EXPECT_EQ(ScreenText(machine, 3, 4, 17), "Max Iteration  : ");
    EXPECT_EQ(ScreenText(machine, 21, 4, 10), "-1.5E+3   ");
    // Afterwards the field no longer stands out and the cursor is hidden.
    EXPECT_EQ(Back(machine, 21, 4), 5);
    EXPECT_EQ(Back(machine, 30, 4), 5);
    EXPECT_EQ(Fore(machine, 21, 4), 15);
    EXPECT_TRUE(machine.video.text.cursorHidden);
    EXPECT_EQ(machine.video.text.cursorShape, kCursorHidden);
}

TEST_F(EditorTest, FieldShowsAsALightGreyBarWhileEditing) {
    // Looks at the screen from inside EditField: with no key queued the field has to wait, and the
    // host records the colours at that moment. The Enter it pushes ends the edit.
    struct Peek : InputHost {
        Machine& machine;
        std::uint8_t background = 0;
        bool cursorVisible = false;
        explicit Peek(Machine& m) : machine(m) { machine.input.host = this; }
        ~Peek() override { machine.input.host = nullptr; }
        void Poll(const PollInfo&) override {}
        void WaitForInput() override {
            // Column 30 is the last cell of the field, well right of "12", so the bar must cover
            // the unused part too.
            background = Back(machine, 30, 4);
            cursorVisible = !machine.video.text.cursorHidden;
            PushKey(machine, 13);
        }
    } peek(machine);
    EXPECT_EQ(window.EditField("Max Iteration  : ", 2, 3, 10, "12"), "12");
    EXPECT_EQ(peek.background, 7);
    EXPECT_TRUE(peek.cursorVisible);
}

TEST_F(EditorTest, OnlyCodes40To123AreAccepted) {
    // The bounds themselves count as accepted: '(' is 40 and '{' is 123. Their neighbours, the
    // apostrophe (39) and '|' (124), are dropped.
    EXPECT_EQ(Edit(" \"!'&#{|}~a(Z)9\r", "", 20), "{a(Z)9");
    // These two keys wait in the queue ahead of the "x" that Edit adds, so the field meets them
    // first.
    PushKey(machine, 0xE4);  // above 127
    PushKey(machine, 27);    // Esc does not end editing
    EXPECT_EQ(Edit("x\r"), "x");
}

TEST_F(EditorTest, FullFieldIgnoresFurtherCharacters) { EXPECT_EQ(Edit("123456789012345\r"), "1234567890"); }

TEST_F(EditorTest, InitialTextLongerThanTheFieldIsKeptButOnlyShortened) {
    EXPECT_EQ(Edit("\r", "ABCDEFGHIJKLMN", 5), "ABCDEFGHIJKLMN");
    EXPECT_EQ(Edit("x\r", "ABCDEFGHIJKLMN", 5), "ABCDEFGHIJKLMN");
    // Two backspaces cut 14 characters to 12, still above the limit of 5, so the x is refused.
    EXPECT_EQ(Edit("\b\bx\r", "ABCDEFGHIJKLMN", 5), "ABCDEFGHIJKL");
}

TEST_F(EditorTest, BackspaceAndDel) {
    // The first two backspaces meet an empty field and do nothing; the third removes the 2.
    EXPECT_EQ(Edit("\b\b12\b3\r"), "13");
    // Del empties the whole field, not one character: the 9 fits although ten characters stood
    // there, and the old digits vanish from the screen.
    PushExtendedKey(machine, key::kDel);
    EXPECT_EQ(Edit("9\r", "1234567890"), "9");
    EXPECT_EQ(ScreenText(machine, 21, 4, 10), "9         ");
    // Cursor keys are ignored, both bytes of them.
    PushExtendedKey(machine, key::kLeft);
    // A scan code of 65 lies inside the accepted range, so it would be typed as 'A' if the second
    // byte were read as a character.
    PushExtendedKey(machine, 'A');
    EXPECT_EQ(Edit("b\r", "a"), "ab");
}

TEST_F(EditorTest, TabEndsLikeEnter) { EXPECT_EQ(Edit("42\t"), "42"); }

TEST_F(EditorTest, EndsWithTheTextWhenNobodyIsLeftToPressEnter) { EXPECT_EQ(Edit("12"), "12"); }

TEST_F(EditorTest, PromptBeyondTheWindowStillEdits) {
    // The prompt starts at column 12 and would need columns up to 71, far past the right border at
    // 30.
    TextWindow small(machine, {.left = 10, .top = 5, .right = 30, .bottom = 10, .frameColor = 15, .backColor = 1});
    small.Open();
    PushText(machine, "ab\r");
    EXPECT_EQ(small.EditField(std::string(60, 'P'), 2, 2, 8, ""), "ab");
    small.Close();
}

TEST(AskYesNo, EnterGivesTheDefaultAndYOrNTheirAnswer) {
    struct Case {
        const char* keys;
        bool defaultAnswer;
        bool answer;
    };
    // Keys other than Y, N and Enter are skipped: in the sixth case x, q, blank and Esc pass
    // before N answers. That hex escape ends at 1b because N is no hex digit.
    const Case cases[] = {
        {"\r", false, false}, {"\r", true, true},  {"y", false, true}, {"Y", false, true},
        {"n", true, false},   {"xq \x1bN", true, false}, {"", true, true},  // nobody answers: the default
    };
    for (const Case& c : cases) {
        Machine machine;
        PushText(machine, c.keys);
        EXPECT_EQ(AskYesNo(machine, c.defaultAnswer), c.answer) << c.keys;
    }
}

TEST(AskYesNo, ScanCodesOfExtendedKeysAreNoLetters) {
    Machine machine;
    PushExtendedKey(machine, 'Y');  // Shift-F6 has scan code 59h, 'Y'
    PushKey(machine, 13);
    EXPECT_FALSE(AskYesNo(machine, false));
}

TEST(WaitKeyOrClick, KeyIsConsumedAndClickIsNot) {
    HardwareProfile noMouse;
    noMouse.mousePresent = false;
    Machine machine(noMouse);
    InitInputServices(machine);
    PushKey(machine, 'a');
    PushKey(machine, 'b');
    WaitKeyOrClick(machine);
    EXPECT_EQ(ReadCharDos(machine), 'b');
    PushExtendedKey(machine, key::kRight);
    PushKey(machine, 'c');
    WaitKeyOrClick(machine);
    EXPECT_EQ(ReadCharDos(machine), 'c');  // no stray scan code left behind
    WaitKeyOrClick(machine);               // nothing at all: returns

    Machine withMouse;
    InitInputServices(withMouse);
    // The held button ends the wait by itself, so the k stays queued and the button stays down for
    // the caller to read.
    SetMouseState(withMouse, 10, 10, mouse_button::kLeft);
    PushKey(withMouse, 'k');
    WaitKeyOrClick(withMouse);
    EXPECT_EQ(withMouse.input.mouse.buttons, mouse_button::kLeft);
    EXPECT_EQ(ReadCharDos(withMouse), 'k');
}

}  // namespace
}  // namespace vessantor
