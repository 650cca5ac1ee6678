#pragma once
// A detached tmux session on a server of its own, for end-to-end tests of the
// terminal frontend: type into its pane, read what the pane shows (the text,
// or the text with its colours as escape sequences), and wait, with a
// deadline, for the pane to show what a test expects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vessantor::test {

using PaneLines = std::vector<std::string>;

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// Runs a command and gives what it wrote to standard output.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
    return out;
}

inline std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string RightTrimmed(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

class TmuxPane {
public:
    static constexpr auto kDeadline = std::chrono::seconds(30);

    // A session of columns x rows whose pane runs an interactive shell with
    // the prompt "$ " and TERM as given, in `directory`.
    TmuxPane(const std::string& tag, int columns, int rows, const std::string& term, const std::string& directory)
        : socket_("vessantor-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(NextNumber())) {
        Tmux("-f /dev/null start-server \\; set-option -g default-terminal " + Quoted(term) +
             " \\; new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
             Quoted(directory) + " " + Quoted("env PS1='$ ' LANG=C.UTF-8 sh"));
    }
    ~TmuxPane() { Tmux("kill-server"); }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // tmux key names (Escape, F5, C-c, M-x) or single characters.
    void Keys(const std::string& keys) { Tmux("send-keys -t main " + keys); }
    // Bytes as they stand, as if the terminal had sent them.
    void Literal(const std::string& bytes) { Tmux("send-keys -t main -l " + Quoted(bytes)); }
    // A command line for the shell, with Enter.
    void Run(const std::string& command) {
        Literal(command);
        Keys("Enter");
    }
    void Resize(int columns, int rows) {
        Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    }

    PaneLines Lines(bool colours = false) {
        std::istringstream text(Tmux(std::string("capture-pane -p -N -t main") + (colours ? " -e" : "")));
        PaneLines lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    // Waits until the pane shows what `done` looks for; false after the
    // deadline, with the last look in `last`.
    bool WaitFor(const std::function<bool(const PaneLines&)>& done, bool colours = false) {
        for (const auto end = std::chrono::steady_clock::now() + kDeadline; std::chrono::steady_clock::now() < end;) {
            last = Lines(colours);
            if (done(last)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        last = Lines(colours);
        return done(last);
    }
    bool WaitForText(const std::string& text) {
        return WaitFor([&text](const PaneLines& lines) {
            for (const std::string& line : lines)
                if (line.find(text) != std::string::npos) return true;
            return false;
        });
    }
    // The first rows of the pane are these lines (trailing blanks aside).
    bool WaitForScreen(const PaneLines& screen) {
        return WaitFor([&screen](const PaneLines& lines) {
            if (lines.size() < screen.size()) return false;
            for (std::size_t i = 0; i < screen.size(); ++i)
                if (RightTrimmed(lines[i]) != RightTrimmed(screen[i])) return false;
            return true;
        });
    }

    std::string LastText() const {
        std::string out;
        for (const std::string& line : last) out += line + "\n";
        return out;
    }

    PaneLines last;

private:
    // A server of its own for every pane: a server still going down must
    // not take the next one's commands.
    static int NextNumber() {
        static int number = 0;
        return ++number;
    }
    std::string Tmux(const std::string& arguments) { return CommandOutput("tmux -u -L " + socket_ + " " + arguments + " 2>&1"); }

    std::string socket_;
};

// One cell of a pane read with its colours: the character and the colour
// that shows (the background behind a blank, the foreground of a full block).
struct PaneCell {
    std::string character;
    std::string colour;
};

// Follows the colour sequences of one line of `capture-pane -e`.
inline std::vector<PaneCell> CellsOf(const std::string& line) {
    std::vector<PaneCell> cells;
    std::string foreground = "default";
    std::string background = "default";
    for (std::size_t at = 0; at < line.size();) {
        if (line.compare(at, 2, "\x1b[") == 0) {
            const std::size_t end = line.find('m', at);
            if (end == std::string::npos) break;
            const std::string sequence = line.substr(at + 2, end - at - 2);
            // tmux writes one colour a sequence: 38;... or 48;... or 39 / 49.
            if (sequence.rfind("38;", 0) == 0) foreground = sequence.substr(3);
            if (sequence.rfind("48;", 0) == 0) background = sequence.substr(3);
            if (sequence == "39" || sequence == "0") foreground = "default";
            if (sequence == "49" || sequence == "0") background = "default";
            at = end + 1;
            continue;
        }
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(line[at]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        const std::string character = line.substr(at, length);
        cells.push_back({character, character == "\xe2\x96\x88" ? foreground : background});
        at += length;
    }
    return cells;
}

}  // namespace vessantor::test
