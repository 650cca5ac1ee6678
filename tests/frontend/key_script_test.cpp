/*
 * Checks the key script parser, which turns text into a list of items, such as keystrokes, waits
 * and mouse actions, that remember their line. Key cases go through Keys(), which reduces the
 * items to pairs of character and scan code; the mouse cases look at the items themselves, since
 * one word can give several. The error cases compare the whole message, including how odd bytes
 * are shown. The last tests load scripts by path, from files that must be refused and from a pipe.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frontend/key_script.hpp"
#include "platform/mouse.hpp"

namespace vessantor {
namespace {

struct Stroke {
    int ascii;
    int scan;
    bool operator==(const Stroke&) const = default;
};

// ASSERT_ macros return without a value and cannot be used in a function that returns one, so a
// failed parse is recorded with EXPECT_TRUE and the explicit return keeps the empty result from
// being dereferenced.
std::vector<Stroke> Keys(const std::string& text) {
    std::string error;
    const auto script = ParseKeyScript(text, error);
    EXPECT_TRUE(script) << text << ": " << error;
    std::vector<Stroke> keys;
    if (!script) return keys;
    for (const ScriptItem& item : script->items) {
        EXPECT_EQ(item.kind, ScriptItemKind::Key) << text;
        keys.push_back({item.key.ascii, item.key.scan});
    }
    return keys;
}

struct KeyCase {
    const char* line;
    std::vector<Stroke> strokes;
};

TEST(KeyScriptKeys, EachWordGivesTheStrokeOfThePcKeyboard) {
    // Shift changes the character but not the scan code, so a and A share 1Eh. Strokes without a
    // character have 0 or E0h in its place, while KpSlash and KpEnter have E0h in place of the
    // scan code. Ctrl with a letter gives its position in the alphabet: Ctrl+C is 3, with the scan
    // code of C. The two characters outside ASCII have scan code 0.
    const std::vector<KeyCase> cases = {
        {"a A 1 ! .", {{'a', 0x1E}, {'A', 0x1E}, {'1', 0x02}, {'!', 0x02}, {'.', 0x34}}},
        {"\"Hi 2\"", {{'H', 0x23}, {'i', 0x17}, {' ', 0x39}, {'2', 0x03}}},
        {R"("a\"b\\")", {{'a', 0x1E}, {'"', 0x28}, {'b', 0x30}, {'\\', 0x2B}}},
        {"Enter esc TAB Backspace Space", {{13, 0x1C}, {27, 0x01}, {9, 0x0F}, {8, 0x0E}, {32, 0x39}}},
        // Grey cursor keys carry E0h, the keypad with NumLock off 00h.
        {"Up Down Left Right", {{0xE0, 72}, {0xE0, 80}, {0xE0, 75}, {0xE0, 77}}},
        {"Home End PgUp PgDn Ins Del", {{0xE0, 71}, {0xE0, 79}, {0xE0, 73}, {0xE0, 81}, {0xE0, 82}, {0xE0, 83}}},
        {"Kp8 Kp2 Kp7 Kp0 KpDot Kp5", {{0, 72}, {0, 80}, {0, 71}, {0, 82}, {0, 83}, {0, 76}}},
        {"KpPlus KpMinus KpStar KpSlash KpEnter", {{'+', 0x4E}, {'-', 0x4A}, {'*', 0x37}, {'/', 0xE0}, {13, 0xE0}}},
        {"F1 F10 F11 F12", {{0, 59}, {0, 68}, {0, 133}, {0, 134}}},
        {"Shift+F1 Ctrl+F1 Alt+F1 Alt+F12", {{0, 0x54}, {0, 0x5E}, {0, 0x68}, {0, 0x8C}}},
        // The zoom box's Ctrl and Alt codes.
        {"Ctrl+Up Ctrl+Down Ctrl+Left Ctrl+Right", {{0xE0, 141}, {0xE0, 145}, {0xE0, 115}, {0xE0, 116}}},
        {"Ctrl+PgUp Ctrl+PgDn Alt+PgUp Alt+PgDn", {{0xE0, 0x84}, {0xE0, 0x76}, {0, 0x99}, {0, 0xA1}}},
        {"Alt+X alt+x Alt+1 Alt+0 Ctrl+C Ctrl+a", {{0, 0x2D}, {0, 0x2D}, {0, 0x78}, {0, 0x81}, {3, 0x2E}, {1, 0x1E}}},
        {"Shift+Tab Shift+a Ctrl+Enter Alt+Esc", {{0, 0x0F}, {'A', 0x1E}, {10, 0x1C}, {0, 0x01}}},
        {"\"\xC3\xBC\" \xE2\x95\x94", {{0x81, 0}, {0xC9, 0}}},  // ü and ╔ in code page 437
        {"x # Enter is a comment", {{'x', 0x2D}}},
        {"  \t  ", {}},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(Keys(c.line), c.strokes) << c.line;
}

TEST(KeyScriptItems, MouseWaitAndButtonItemsKeepTheirLines) {
    std::string error;
    const auto script = ParseKeyScript("mouse 100 40\ncell 12 1 click\n\nwait 7 rclick\npress left release\n", error);
    ASSERT_TRUE(script) << error;
    const std::vector<ScriptItem>& items = script->items;
    // Seven commands give nine items, because click and rclick each become a press and a release.
    // The count is asserted, since the lines below index the vector.
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0].kind, ScriptItemKind::MouseMove);
    EXPECT_EQ(items[0].a, 100);
    EXPECT_EQ(items[0].b, 40);
    EXPECT_EQ(items[1].kind, ScriptItemKind::MouseCell);
    EXPECT_EQ(items[1].line, 2);
    EXPECT_EQ(items[2].kind, ScriptItemKind::Press);
    EXPECT_EQ(items[2].buttons, 1);
    EXPECT_EQ(items[3].kind, ScriptItemKind::Release);
    EXPECT_EQ(items[4].kind, ScriptItemKind::Wait);
    EXPECT_EQ(items[4].a, 7);
    EXPECT_EQ(items[4].line, 4);
    EXPECT_EQ(items[5].buttons, 2);
    EXPECT_EQ(items[7].kind, ScriptItemKind::Press);
    EXPECT_EQ(items[7].buttons, 1);
    EXPECT_EQ(items[8].kind, ScriptItemKind::Release);
    // A release without a button name lets go of all three: 1 + 2 + 4 = 7.
    EXPECT_EQ(items[8].buttons, 7);
    EXPECT_EQ(items[8].line, 5);
}

TEST(KeyScriptItems, WheelAndDragAreMouseItemsAtTheMousesPlace) {
    std::string error;
    const auto script = ParseKeyScript("wheel up WHEEL Down\ndrag 120 80", error);
    ASSERT_TRUE(script) << error;
    const std::vector<ScriptItem>& items = script->items;
    // Two wheel steps plus a drag, which expands to press, move and release, with the left button
    // alone let go at the end.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, ScriptItemKind::Wheel);
    EXPECT_EQ(items[0].a, -1);  // away from the user, as the driver counts
    EXPECT_EQ(items[1].a, 1);
    EXPECT_EQ(items[2].kind, ScriptItemKind::Press);
    EXPECT_EQ(items[2].buttons, mouse_button::kLeft);
    EXPECT_EQ(items[3].kind, ScriptItemKind::MouseMove);
    EXPECT_EQ(items[3].a, 120);
    EXPECT_EQ(items[3].b, 80);
    EXPECT_EQ(items[4].kind, ScriptItemKind::Release);
    EXPECT_EQ(items[4].buttons, mouse_button::kLeft);
    EXPECT_EQ(items[4].line, 2);
}

TEST(KeyScriptErrors, NameTheLineAndTheWord) {
    // A hex escape in C++ swallows every hex digit after it, so the literal is closed before
    // "ber"; b and e would otherwise join the escape. In echoed words each bad byte is shown by
    // itself in hex, while valid UTF-8 such as ü stays as it is. Ctrl+Fish fails as a word,
    // whereas Ctrl+1 has known parts and fails for want of a code.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Enter\n\nEntr", "line 3: unknown word \"Entr\""},
        {"Hyper+X", "line 1: unknown word \"Hyper+X\""},
        {"Ctrl+Fish", "line 1: unknown word \"Ctrl+Fish\""},
        {"a\n\"open text", "line 2: text without its closing quote: \"open text"},
        {"wait", "line 1: wait needs a number from 0 to 1000000000"},
        {"wait -1", "line 1: wait needs a number from 0 to 1000000000, not \"-1\""},
        {"wait 3x", "line 1: wait needs a number from 0 to 1000000000, not \"3x\""},
        {"mouse 10", "line 1: mouse needs two numbers from 0 to 65535"},
        {"cell 81 1", "line 1: cell needs two numbers from 1 to 80, not \"81\""},
        {"press", "line 1: press needs a button: left, right or middle"},
        {"wheel", "line 1: wheel needs up or down"},
        {"wheel left", "line 1: wheel needs up or down, not \"left\""},
        {"drag 5", "line 1: drag needs two numbers from 0 to 65535"},
        {"Ctrl+1", "line 1: the PC has no code for \"Ctrl+1\""},
        {"Alt+Kp5", "line 1: the PC has no code for \"Alt+Kp5\""},
        {"\"\xE2\x82\xAC\"", "line 1: no key types \"\xE2\x82\xAC\""},  // the euro sign
        {"\"\xFF\"", "line 1: text that is not UTF-8"},
        // What the script holds is echoed, but never a control byte (a
        // terminal would act on it) nor a byte that is not UTF-8.
        {"Entr\x01y", "line 1: unknown word \"Entr\\x01y\""},
        {"\x1B[2J", "line 1: unknown word \"\\x1B[2J\""},
        {"Ent\xFFr \xC3\xBC" "ber", "line 1: unknown word \"Ent\\xFFr\""},
        {"\xC3\xBC" "ber\x7F", "line 1: unknown word \"\xC3\xBC" "ber\\x7F\""},
        {"\xC0\x80", "line 1: unknown word \"\\xC0\\x80\""},          // an overlong NUL
        {"\xED\xA0\x80", "line 1: unknown word \"\\xED\\xA0\\x80\""},  // a surrogate
        {"wait 3\x08", "line 1: wait needs a number from 0 to 1000000000, not \"3\\x08\""},
        {"\"open\x1B\"", "line 1: no key types \"\\x1B\""},
        {"Ctrl+\x01\x02", "line 1: unknown word \"Ctrl+\\x01\\x02\""},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseKeyScript(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

// A directory opens like a file but cannot be read: it must not pass for an
// empty script. An endless file stops at the bound instead of exhausting
// the memory.
TEST(KeyScriptFile, UnreadableFileIsReported) {
    // The first two messages end in the system's own texts for ENOENT and EISDIR.
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/keys.txt", "cannot read the key script /nonexistent/keys.txt: No such file or directory"},
        {VESSANTOR_FIXTURES, std::string("cannot read the key script ") + VESSANTOR_FIXTURES + ": Is a directory"},
        {"/dev/zero", "the key script /dev/zero is larger than 64 MiB"},
    };
    for (const auto& [path, message] : cases) {
        std::string error;
        EXPECT_FALSE(LoadKeyScript(path, error)) << path;
        EXPECT_EQ(error, message);
    }
}

// `--keys <(make-script)` hands over a pipe.
TEST(KeyScriptFile, ReadsFromAPipe) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Ten bytes fit in the pipe's buffer, so this write returns although nothing is reading yet.
    ASSERT_EQ(::write(ends[1], "Enter Esc\n", 10), 10);
    ::close(ends[1]);
    // The write end has to be closed by now: while it is open, a read of the drained pipe waits
    // instead of reporting the end.
    std::string error;
    // ends[0] stays open until the load is done, because the /dev/fd path names it by number.
    const auto script = LoadKeyScript("/dev/fd/" + std::to_string(ends[0]), error);
    ::close(ends[0]);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->items.size(), 2u);
}

}  // namespace
}  // namespace vessantor
