#pragma once
// Test helpers for the interactive program: a scratch directory to work in,
// a session on an emulated machine with its main screen up, and an input
// host that takes a picture of the text screen each time the program waits
// for input and then feeds it the next keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/mouse.hpp"
#include "shell/main_screen.hpp"
#include "shell/menu_tree.hpp"
#include "shell/program.hpp"
#include "shell/session.hpp"
#include "tui/screen_helpers.hpp"
#include "tui/text_output.hpp"

namespace vessantor::test {

namespace fs = std::filesystem;

using Screen = std::vector<std::string>;

// Makes a fresh directory the current one for the test's lifetime.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& tag) : previous_(fs::current_path()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("vessantor-" + tag + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
        fs::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path previous_;
    fs::path path_;
};

inline KeyStroke Key(char c) { return KeyStroke{static_cast<std::uint8_t>(c), 0}; }
inline const KeyStroke kEscKey{27, 1};
inline const KeyStroke kEnterKey{13, 28};
inline KeyStroke Extended(std::uint8_t scan) { return KeyStroke{0, scan}; }
inline const KeyStroke kDelKey{0, 83};

// The keys of a typed text.
inline std::vector<KeyStroke> Typed(std::string_view text) {
    std::vector<KeyStroke> keys;
    for (char c : text) keys.push_back(c == '\r' ? kEnterKey : Key(c));
    return keys;
}

// Each time the program finds no key waiting, the screen is recorded and the
// next step's keys are pushed; after the last step the input is exhausted.
class ScreenRecorder : public InputHost {
public:
    ScreenRecorder(Machine& machine, std::vector<std::vector<KeyStroke>> steps)
        : machine_(machine), steps_(std::move(steps)) {
        machine_.input.host = this;
    }
    ~ScreenRecorder() override { machine_.input.host = nullptr; }

    void Poll(const PollInfo& info) override {
        if (info.source == PollSource::Keyboard) Idle();
    }
    void WaitForInput() override { Idle(); }
    void Pause(unsigned) override {}

    std::vector<Screen> screens;

private:
    void Idle() {
        if (!machine_.input.keys.empty() || finished_) return;
        screens.push_back(ScreenLines(machine_));
        if (next_ < steps_.size()) {
            for (const KeyStroke& k : steps_[next_]) PushKey(machine_, k.ascii, k.scan);
            ++next_;
        } else {
            finished_ = true;
            MarkInputExhausted(machine_);
        }
    }

    Machine& machine_;
    std::vector<std::vector<KeyStroke>> steps_;
    std::size_t next_ = 0;
    bool finished_ = false;
};

// A machine, the program's objects and the menu session, started as the
// program starts (in a scratch directory of its own).
class ShellFixture : public ::testing::Test {
protected:
    explicit ShellFixture(HardwareProfile profile = HardwareProfile{}) : machine(profile), program(machine, Options()) {}

    static HostOptions Options() {
        HostOptions options;
        options.threads = 2;
        return options;
    }

    // Start-up up to the main screen.
    void Start() {
        StartUp(program);
        InitInputServices(machine);
        InitTextOutput(machine);
        ClearScreen(machine);
        session = std::make_unique<Session>(program, nullptr);
        BuildMenuBar(session->menuBar);
        ShowMainScreen(*session);
    }

    Screen Lines() const { return ScreenLines(machine); }
    // Screen position of a cell of the values window (left 1, top 2).
    static int ValuesColumn(int column) { return 1 + column; }
    static int ValuesRow(int row) { return 2 + row; }

    ScratchDirectory scratch{"shell"};
    Machine machine;
    Program program;
    std::unique_ptr<Session> session;
};

// The rows that differ between two screens (1-based).
inline std::vector<int> ChangedRows(const Screen& before, const Screen& after) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) rows.push_back(static_cast<int>(i) + 1);
    return rows;
}

}  // namespace vessantor::test
