/*
 * Turns the text of a key script into a flat list of items, each stamped with its line number.
 * LoadKeyScript reads the whole file, ParseKeyScript cuts it into lines, and a LineParser for each
 * line appends to the shared list. A word is tried as a single character, then as a key name, then
 * as a modifier combination and last as a command, which may take further words from the same
 * line. The first problem ends the parse, and the caller gets no script, only a message that gains
 * its line number and then its path on the way out.
 */
#include "frontend/key_script.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "frontend/cp437.hpp"
#include "frontend/pc_keys.hpp"
#include "host/utf8.hpp"
#include "platform/mouse.hpp"
#include "platform/text_screen.hpp"

namespace vessantor {

namespace {

struct KeyName {
    std::string_view name;
    NamedKey key;
};

// Names must be lower case, as FindKeyName lowers only the word it looks up. The size in the type
// has to grow with the list.
constexpr std::array<KeyName, 43> kKeyNames = {{
    {"enter", NamedKey::Enter}, {"esc", NamedKey::Esc}, {"tab", NamedKey::Tab},
    {"backspace", NamedKey::Backspace}, {"space", NamedKey::Space}, {"up", NamedKey::Up},
    {"down", NamedKey::Down}, {"left", NamedKey::Left}, {"right", NamedKey::Right},
    {"home", NamedKey::Home}, {"end", NamedKey::End}, {"pgup", NamedKey::PgUp},
    {"pgdn", NamedKey::PgDn}, {"ins", NamedKey::Ins}, {"del", NamedKey::Del},
    {"f1", NamedKey::F1}, {"f2", NamedKey::F2}, {"f3", NamedKey::F3}, {"f4", NamedKey::F4},
    {"f5", NamedKey::F5}, {"f6", NamedKey::F6}, {"f7", NamedKey::F7}, {"f8", NamedKey::F8},
    {"f9", NamedKey::F9}, {"f10", NamedKey::F10}, {"f11", NamedKey::F11}, {"f12", NamedKey::F12},
    {"kp0", NamedKey::Kp0}, {"kp1", NamedKey::Kp1}, {"kp2", NamedKey::Kp2}, {"kp3", NamedKey::Kp3},
    {"kp4", NamedKey::Kp4}, {"kp5", NamedKey::Kp5}, {"kp6", NamedKey::Kp6}, {"kp7", NamedKey::Kp7},
    {"kp8", NamedKey::Kp8}, {"kp9", NamedKey::Kp9}, {"kpdot", NamedKey::KpDot},
    {"kpplus", NamedKey::KpPlus}, {"kpminus", NamedKey::KpMinus}, {"kpstar", NamedKey::KpStar},
    {"kpslash", NamedKey::KpSlash}, {"kpenter", NamedKey::KpEnter},
}};

std::string Lower(std::string_view word) {
    std::string out(word);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of UTF-8 text can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<NamedKey> FindKeyName(std::string_view word) {
    const std::string lower = Lower(word);
    for (const KeyName& entry : kKeyNames) {
        if (entry.name == lower) return entry.key;
    }
    return std::nullopt;
}

std::optional<KeyModifier> FindModifier(std::string_view word) {
    const std::string lower = Lower(word);
    if (lower == "shift") return KeyModifier::Shift;
    if (lower == "ctrl") return KeyModifier::Ctrl;
    if (lower == "alt") return KeyModifier::Alt;
    return std::nullopt;
}

// "left" and "right" are also arrow keys; they mean buttons only where a command asks for one.
std::optional<std::uint8_t> FindButton(std::string_view word) {
    const std::string lower = Lower(word);
    if (lower == "left") return mouse_button::kLeft;
    if (lower == "right") return mouse_button::kRight;
    if (lower == "middle") return mouse_button::kMiddle;
    return std::nullopt;
}

// The one line being parsed: its words, and where the items go.
class LineParser {
public:
    // Keeps a view of the line and a reference to the list, so both must outlive the parser.
    LineParser(std::string_view line, int number, std::vector<ScriptItem>& items)
        : line_(line), number_(number), items_(items) {}

    // Handles one word or quoted text per round. No blank is needed after a closing quote, so
    // "ab"enter types a and b and then presses Enter.
    bool Parse(std::string& error) {
        for (;;) {
            SkipBlanks();
            if (AtEnd()) return true;
            if (line_[at_] == '"') {
                if (!QuotedText()) return Fail(error);
                continue;
            }
            const std::string_view word = NextWord();
            if (!Word(word)) return Fail(error);
        }
    }

private:
    // A # ends the line only where a word could begin: a#b is one word, while a lone # starts a
    // comment and has to be quoted to be typed.
    bool AtEnd() const { return at_ >= line_.size() || line_[at_] == '#'; }

    // A carriage return counts as a blank, so scripts with CR LF line ends read the same.
    void SkipBlanks() {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t' || line_[at_] == '\r')) ++at_;
    }

    std::string_view NextWord() {
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t' && line_[at_] != '\r') ++at_;
        return line_.substr(start, at_ - start);
    }

    // Whoever returned false has already stored its reason in problem_; the line number is put in
    // front here.
    bool Fail(std::string& error) const {
        error = "line " + std::to_string(number_) + ": " + problem_;
        return false;
    }

    bool Problem(std::string text) {
        problem_ = std::move(text);
        return false;
    }

    bool Unknown(std::string_view word) { return Problem("unknown word \"" + ShownText(word) + "\""); }

    // Every item goes through here, so none enters the list without its line.
    void Add(ScriptItem item) {
        item.line = number_;
        items_.push_back(item);
    }

    void AddKey(KeyStroke key) {
        ScriptItem item;
        item.key = key;
        Add(item);
    }

    // Two steps can fail with the same message: the character is missing from code page 437, or no
    // keystroke gives it.
    bool AddCharacter(char32_t code, std::string_view shown) {
        const std::optional<std::uint8_t> character = UnicodeToCp437(code);
        const std::optional<KeyStroke> stroke = character ? CharacterStroke(*character) : std::nullopt;
        if (!stroke) return Problem("no key types \"" + ShownText(shown) + "\"");
        AddKey(*stroke);
        return true;
    }

    bool QuotedText() {
        // The place of the opening quote is kept so that the message about a missing closing one
        // can show the text from there.
        const std::size_t open = at_++;
        for (;;) {
            if (at_ >= line_.size()) return Problem("text without its closing quote: " + ShownText(line_.substr(open)));
            char32_t code = static_cast<unsigned char>(line_[at_]);
            if (code == '"') {
                ++at_;
                return true;
            }
            // A backslash escapes only a quote or another backslash. Before anything else it is
            // typed itself, so "C:\dir" needs no doubling.
            if (code == '\\' && at_ + 1 < line_.size() && (line_[at_ + 1] == '"' || line_[at_ + 1] == '\\')) {
                // Both characters must have a keystroke, as the result is used without a test.
                AddKey(*CharacterStroke(static_cast<std::uint8_t>(line_[at_ + 1])));
                at_ += 2;
                continue;
            }
            const std::size_t start = at_;
            // DecodeUtf8 moves at_ past the character, which is what carries the loop forward;
            // `start` keeps its first byte for the message.
            const std::optional<char32_t> decoded = DecodeUtf8(line_, at_);
            if (!decoded) return Problem("text that is not UTF-8");
            if (!AddCharacter(*decoded, line_.substr(start, at_ - start))) return false;
        }
    }

    // The whole word has to be a number within the range: 12x stops before the end, an empty word
    // gives an error code, and so does a value too large for int.
    bool Number(std::string_view word, int low, int high, int& value) {
        const char* end = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(word.data(), end, value);
        return ec == std::errc{} && ptr == end && value >= low && value <= high;
    }

    // `ranges` has two places, so count may be 1 or 2, and `values` needs room for that many. The
    // message quotes the range of the number that failed: cell 81 3 is told 1 to 80, not "81".
    bool Numbers(std::string_view command, int count, const std::array<std::pair<int, int>, 2>& ranges, int* values) {
        for (int i = 0; i < count; ++i) {
            SkipBlanks();
            // At the end of the line or before a comment the word is empty, which Number refuses;
            // the message then leaves out the "not" part.
            const std::string_view word = AtEnd() ? std::string_view{} : NextWord();
            const auto [low, high] = ranges[static_cast<std::size_t>(i)];
            if (!Number(word, low, high, values[i])) {
                return Problem(std::string(command) + " needs " + (count == 1 ? "a number" : "two numbers") + " from " +
                               std::to_string(low) + " to " + std::to_string(high) +
                               (word.empty() ? std::string() : ", not \"" + ShownText(word) + "\""));
            }
        }
        return true;
    }

    // The button word after press or release, when there is one.
    std::optional<std::uint8_t> OptionalButton() {
        SkipBlanks();
        const std::size_t start = at_;
        if (AtEnd()) return std::nullopt;
        const std::string_view word = NextWord();
        if (const auto button = FindButton(word)) return button;
        // The word was not a button, so the position goes back and the main loop reads it again:
        // release enter releases the buttons and then presses Enter.
        at_ = start;
        return std::nullopt;
    }

    bool Mouse(std::string_view command, ScriptItemKind kind, std::pair<int, int> xRange, std::pair<int, int> yRange) {
        int values[2] = {0, 0};
        if (!Numbers(command, 2, {xRange, yRange}, values)) return false;
        ScriptItem item;
        item.kind = kind;
        item.a = values[0];
        item.b = values[1];
        Add(item);
        return true;
    }

    // Takes the next word itself, so the up in wheel up does not become the arrow key.
    bool Wheel(std::string_view command) {
        SkipBlanks();
        const std::string_view word = AtEnd() ? std::string_view{} : NextWord();
        const std::string lower = Lower(word);
        if (lower != "up" && lower != "down") {
            return Problem(std::string(command) + " needs up or down" +
                           (word.empty() ? std::string() : ", not \"" + ShownText(word) + "\""));
        }
        ScriptItem item;
        item.kind = ScriptItemKind::Wheel;
        // Up is -1 and down is 1.
        item.a = lower == "up" ? -1 : 1;
        Add(item);
        return true;
    }

    void AddButtons(ScriptItemKind kind, std::uint8_t buttons) {
        ScriptItem item;
        item.kind = kind;
        item.buttons = buttons;
        Add(item);
    }

    // `lower` is what gets compared; `word` keeps the script's own spelling for messages.
    bool Command(const std::string& lower, std::string_view word) {
        if (lower == "wait") {
            int n = 0;
            // Only the first range is used for a count of 1; the second fills the array.
            if (!Numbers(word, 1, {{{0, 1000000000}, {0, 0}}}, &n)) return false;
            ScriptItem item;
            item.kind = ScriptItemKind::Wait;
            item.a = n;
            Add(item);
            return true;
        }
        if (lower == "mouse") return Mouse(word, ScriptItemKind::MouseMove, {0, 65535}, {0, 65535});
        // Cells count from 1, as on the text screen, while mouse positions start at 0.
        if (lower == "cell") return Mouse(word, ScriptItemKind::MouseCell, {1, kTextColumns}, {1, kTextRows});
        if (lower == "click" || lower == "rclick") {
            const std::uint8_t button = lower == "click" ? mouse_button::kLeft : mouse_button::kRight;
            // A click is two items, so the press and the release reach the program as separate
            // steps.
            AddButtons(ScriptItemKind::Press, button);
            AddButtons(ScriptItemKind::Release, button);
            return true;
        }
        if (lower == "press") {
            const std::optional<std::uint8_t> button = OptionalButton();
            if (!button) return Problem("press needs a button: left, right or middle");
            AddButtons(ScriptItemKind::Press, *button);
            return true;
        }
        if (lower == "wheel") return Wheel(word);
        if (lower == "drag") {
            // The left button from the mouse's place to X Y.
            AddButtons(ScriptItemKind::Press, mouse_button::kLeft);
            // The press is already in the list when the numbers turn out bad. That does no harm,
            // since ParseKeyScript drops the whole script on failure.
            if (!Mouse(word, ScriptItemKind::MouseMove, {0, 65535}, {0, 65535})) return false;
            AddButtons(ScriptItemKind::Release, mouse_button::kLeft);
            return true;
        }
        if (lower == "release") {
            AddButtons(ScriptItemKind::Release, OptionalButton().value_or(0x07));
            return true;
        }
        return Unknown(word);
    }

    // Ctrl+Left, Alt+X, Shift+Tab: one modifier and a key name or character.
    bool Combination(std::string_view word, std::size_t plus) {
        // The split is at the first plus, so Ctrl++ means Ctrl with the plus character. A second
        // modifier ends up in the rest and makes the word unknown.
        const std::optional<KeyModifier> modifier = FindModifier(word.substr(0, plus));
        const std::string_view rest = word.substr(plus + 1);
        if (!modifier || rest.empty()) return Unknown(word);
        std::optional<KeyStroke> stroke;
        // Key names go first; otherwise the rest has to be a single byte, so a character outside
        // ASCII after the plus is an unknown word.
        if (const auto named = FindKeyName(rest)) {
            stroke = NamedKeyStroke(*named, *modifier);
        } else if (rest.size() == 1) {
            stroke = ModifiedCharacterStroke(static_cast<std::uint8_t>(rest[0]), *modifier);
        } else {
            return Unknown(word);
        }
        // The word was understood, but this key has no code with this modifier, hence a different
        // message from that for an unknown word.
        if (!stroke) return Problem("the PC has no code for \"" + ShownText(word) + "\"");
        AddKey(*stroke);
        return true;
    }

    bool Word(std::string_view word) {
        std::size_t first = 0;
        const std::optional<char32_t> code = DecodeUtf8(word, first);
        // Exactly one character, of however many bytes, is typed as it is: 5 is the digit and +
        // the plus sign.
        if (code && first == word.size()) return AddCharacter(*code, word);
        if (const auto named = FindKeyName(word)) {
            // Every name in the table must have a code without a modifier, as the result is used
            // without a test.
            AddKey(*NamedKeyStroke(*named, KeyModifier::None));
            return true;
        }
        const std::size_t plus = word.find('+');
        // A plus at the very start has no modifier before it, so such a word goes on to Command
        // and is refused there.
        if (plus != std::string_view::npos && plus > 0) return Combination(word, plus);
        return Command(Lower(word), word);
    }

    std::string_view line_;
    int number_;
    std::vector<ScriptItem>& items_;
    std::size_t at_ = 0;
    std::string problem_;
};

}  // namespace

std::optional<KeyScript> ParseKeyScript(std::string_view text, std::string& error) {
    KeyScript script;
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        LineParser parser(line, number, script.items);
        if (!parser.Parse(error)) return std::nullopt;
        // The last line may lack its line feed; substr has then already taken everything that was
        // left.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return script;
}

std::optional<KeyScript> LoadKeyScript(const std::string& path, std::string& error) {
    // Read with plain system calls: a stream opens a directory and reads it
    // as an empty script, where the read's EISDIR must reach the user. Not
    // ReadOnlyFile either: a script may come through a pipe (--keys <(...)),
    // whose writer a non-blocking read would not wait for.
    const auto unreadable = [&](int code) {
        error = "cannot read the key script " + path + ": " + std::strerror(code);
        return std::nullopt;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    std::string text;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // A signal that interrupts the read is no error, so the read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Kept before the close, which can change errno.
            const int code = errno;
            ::close(fd);
            return unreadable(code);
        }
        // Zero means the end of the file or that a pipe's writers have closed it; a short read
        // before that just goes round again.
        if (got == 0) break;
        // /dev/zero or a runaway generator must not eat the memory.
        if (text.size() + static_cast<std::size_t>(got) > kMaxKeyScriptBytes) {
            ::close(fd);
            error = "the key script " + path + " is larger than " + std::to_string(kMaxKeyScriptBytes >> 20) +
                    " MiB";
            return std::nullopt;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::optional<KeyScript> script = ParseKeyScript(text, error);
    if (!script) error = "key script " + path + ", " + error;
    return script;
}

}  // namespace vessantor
