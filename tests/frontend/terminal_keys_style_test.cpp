// The terminal frontend's pure parts: input events as PC key strokes and the
// attribute byte as terminal colours.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
// Both macros have to be set before the curses header is read, since it tests them while being
// included: this one turns on its wide-character declarations, and the one above keeps
// function-like macros such as clear and move from rewriting C++ names.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <string>
#include <vector>

#include "frontend/terminal_keys.hpp"
#include "frontend/terminal_style.hpp"

namespace vessantor {
namespace {

using Event = TerminalInputEvent;

// Each code point becomes one event, so U"ü░" gives two events and not the bytes of its UTF-8
// form. Curses key codes can't be made this way; the cases that need them list their events by
// hand.
std::vector<Event> Characters(const std::u32string& text) {
    std::vector<Event> events;
    for (char32_t c : text) events.push_back(Event::Character(c));
    return events;
}

// "ascii/scan" of each stroke, to compare whole bursts at once.
std::string Strokes(const std::vector<KeyStroke>& strokes) {
    std::string out;
    for (const KeyStroke& s : strokes) {
        // A stroke of two byte values takes six characters, such as "61/1E ", plus the closing
        // NUL. The space after each stroke is kept, which is why the expected strings end in one
        // too.
        char text[16];
        std::snprintf(text, sizeof text, "%02X/%02X ", s.ascii, s.scan);
        out += text;
    }
    return out;
}

struct BurstCase {
    const char* what;
    std::vector<Event> burst;
    const char* strokes;
};

// Function keys come in blocks of twelve: KEY_F(13) is Shift+F1, KEY_F(26) is 2 * 12 + 2 and so
// Ctrl+F2 (00/5F), KEY_F(60) is 4 * 12 + 12 and so Alt+F12 (00/8C).
TEST(TerminalKeys, BurstsBecomeTheStrokesOfThePcKeyboard) {
    const TerminalKeyMap map;
    // The end of a burst settles what an Esc means: with nothing after it, it is the key itself,
    // otherwise it may open Alt or a sequence. Keep the literal U"\x1b" U"1" in two pieces,
    // because a hex escape takes every hex digit that follows and would swallow the 1.
    const std::vector<BurstCase> cases = {
        {"letters and Enter", Characters(U"aZ\r"), "61/1E 5A/2C 0D/1C "},
        {"Tab, DEL as Backspace, Ctrl+H", Characters(U"\t\x7f\x08"), "09/0F 08/0E 08/0E "},
        {"Ctrl+A, Ctrl+C, Ctrl+J", Characters(U"\x01\x03\n"), "01/1E 03/2E 0A/24 "},
        {"code page 437 letters and shades", Characters(U"ü░"), "81/00 B0/00 "},
        {"characters the PC lacks are dropped", Characters(U"a\u4e00\u0085b"), "61/1E 62/30 "},
        {"Esc alone", Characters(U"\x1b"), "1B/01 "},
        {"Esc Esc is two Escs", Characters(U"\x1b\x1b"), "1B/01 1B/01 "},
        {"Esc before a letter is Alt", Characters(U"\x1bx\x1bX"), "00/2D 00/2D "},
        {"Esc before a digit is Alt with its own code", Characters(U"\x1b" U"1"), "00/78 "},
        {"an unknown CSI sequence is dropped whole", Characters(U"a\x1b[99;7~b"), "61/1E 62/30 "},
        {"an unknown SS3 sequence is dropped whole", Characters(U"\x1bOzq"), "71/10 "},
        {"Esc [ alone is Alt+[", Characters(U"\x1b["), "00/1A "},
        {"grey cursor keys", {Event::KeyCode(KEY_UP), Event::KeyCode(KEY_DC)}, "E0/48 E0/53 "},
        {"function keys alone and with Shift, Ctrl, Alt",
         {Event::KeyCode(KEY_F(1)), Event::KeyCode(KEY_F(12)), Event::KeyCode(KEY_F(13)), Event::KeyCode(KEY_F(26)),
          Event::KeyCode(KEY_F(60))},
         "00/3B 00/86 00/54 00/5F 00/8C "},
        {"Esc before a key code is Alt", {Event::Character(27), Event::KeyCode(KEY_LEFT)}, "00/9B "},
        {"Shift+Tab and the keypad's Enter", {Event::KeyCode(KEY_BTAB), Event::KeyCode(KEY_ENTER)}, "00/0F 0D/E0 "},
        {"key codes nobody bound are dropped", {Event::KeyCode(KEY_MAX), Event::Character('y')}, "79/15 "},
    };
    for (const BurstCase& c : cases) {
        EXPECT_EQ(Strokes(DecodeTerminalInput(c.burst, map)), c.strokes) << c.what;
    }
}

TEST(TerminalKeys, RegisteredSequencesCarryTheirModifiers) {
    TerminalKeyMap map;
    const std::vector<TerminalKeySequence> sequences = XtermKeySequences();
    // Bind each sequence to a code of its own, as the frontend does.
    int code = 0x4000;
    std::string ctrlLeft;
    std::string altF5;
    for (const TerminalKeySequence& s : sequences) {
        // The number after the semicolon is one more than the modifier bits: 5 is 1 + 4 for Ctrl,
        // 3 is 1 + 2 for Alt. The code must be noted before Bind below moves on to the next one.
        if (s.bytes == "\x1b[1;5D") ctrlLeft = std::to_string(code);
        if (s.bytes == "\x1b[15;3~") altF5 = std::to_string(code);
        map.Bind(code++, s.key);
    }
    // These must stop the test, as std::stoi throws on the empty string left when a sequence is
    // not in the list.
    ASSERT_FALSE(ctrlLeft.empty());
    ASSERT_FALSE(altF5.empty());
    EXPECT_EQ(Strokes(DecodeTerminalInput({Event::KeyCode(std::stoi(ctrlLeft)), Event::KeyCode(std::stoi(altF5))}, map)),
              "E0/73 00/6C ");
}

// The style's values are foreground, background, bold, blink and reverse, in that order.
struct StyleCase {
    std::uint8_t attribute;
    TerminalColourSupport support;
    CellStyle style;
};

// Worked through for 0x9E: the low four bits are 14, yellow, which is the terminal's 11; the next
// three are 1, blue, its 4; the top bit is blink. Without blink that bit brightens the background
// to 12, and with eight colours the foreground falls to 3 plus bold.
TEST(TerminalStyle, AttributesOnTerminalsOfEachKind) {
    // A terminal with 256 colours is still expected to get numbers from 0 to 15 only.
    const TerminalColourSupport sixteen{256, true};
    const TerminalColourSupport sixteenNoBlink{16, false};
    const TerminalColourSupport eight{8, true};
    const TerminalColourSupport mono{0, false};
    const std::vector<StyleCase> cases = {
        // White on blue: PC blue (1) is the terminal's 4, bright white 15.
        {0x1F, sixteen, {15, 4, false, false, false}},
        {0x74, sixteen, {1, 7, false, false, false}},   // red on light grey
        {0x06, sixteen, {3, 0, false, false, false}},   // brown is the terminal's yellow
        {0x8E, sixteen, {11, 0, false, true, false}},   // blinking yellow
        {0x9E, sixteenNoBlink, {11, 12, false, false, false}},  // no blink: bright blue background
        {0x1F, eight, {7, 4, true, false, false}},      // bright as bold
        {0x9E, eight, {3, 4, true, true, false}},
        {0x70, mono, {7, 0, false, false, true}},       // black on grey: reverse
        {0x1F, mono, {7, 0, true, false, false}},
    };
    // The int in the message makes the attribute print as a number; a std::uint8_t would be
    // streamed as a character.
    for (const StyleCase& c : cases) {
        EXPECT_EQ(StyleOfAttribute(c.attribute, c.support), c.style)
            << "attribute " << int{c.attribute} << " colours " << c.support.colours;
    }
}

}  // namespace
}  // namespace vessantor
