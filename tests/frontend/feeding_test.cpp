#include <gtest/gtest.h>

#include <string>

#include "frontend/headless_frontend.hpp"
#include "frontend/script_feeder.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace vessantor {
namespace {

KeyScript Script(const char* text) {
    std::string error;
    auto script = ParseKeyScript(text, error);
    EXPECT_TRUE(script) << error;
    return script.value_or(KeyScript{});
}

// A machine with the headless frontend plugged in, as main sets it up.
struct Headless {
    explicit Headless(const char* keys, bool withScript = true)
        : frontend(machine, withScript ? std::optional<KeyScript>(Script(keys)) : std::nullopt, FrontendOptions{}) {
        InitInputServices(machine);
        machine.input.host = &frontend;
        frontend.onRunOut = [this](const std::string& message) {
            ++runOuts;
            lastMessage = message;
        };
    }
    ~Headless() { machine.input.host = nullptr; }

    Machine machine;
    HeadlessFrontend frontend;
    int runOuts = 0;
    std::string lastMessage;
};

TEST(Feeding, KeysArriveOneAtATimeAsTheyAreRead) {
    Headless h("\"ab\" Up");
    EXPECT_TRUE(KeyAvailable(h.machine));
    EXPECT_EQ(h.machine.input.keys.size(), 1u);  // no type-ahead
    EXPECT_TRUE(KeyAvailable(h.machine));
    EXPECT_EQ(h.machine.input.keys.size(), 1u);
    EXPECT_EQ(ReadKey(h.machine), 'a');
    EXPECT_TRUE(KeyAvailable(h.machine));
    EXPECT_EQ(ReadKey(h.machine), 'b');
    EXPECT_TRUE(KeyAvailable(h.machine));
    EXPECT_EQ(ReadKey(h.machine), 0);
    // The scan code still owed is not yet taken: nothing new is fed.
    EXPECT_TRUE(KeyAvailable(h.machine));
    EXPECT_TRUE(h.machine.input.keys.empty());
    EXPECT_EQ(ReadKey(h.machine), key::kUp);
    EXPECT_EQ(h.runOuts, 0);
}

TEST(Feeding, WaitLetsPollsPassBeforeTheNextItem) {
    Headless h("wait 3 x");
    int polls = 0;
    while (!KeyAvailable(h.machine) && polls < 100) ++polls;
    // The wait is fed on the first poll, three more pass, the key comes on
    // the fifth.
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(ReadKey(h.machine), 'x');
}

TEST(Feeding, MouseItemsHoldForOneStatusRead) {
    Headless h("cell 12 1 click Enter");
    KeyAvailable(h.machine);  // feeds the move
    EXPECT_EQ(MouseX(h.machine) / 8 + 1, 12);
    EXPECT_EQ(MouseY(h.machine) / 8 + 1, 1);
    EXPECT_EQ(MouseButtons(h.machine), 0);
    // The press comes with the next status read and stays for all of it.
    EXPECT_EQ(MouseButtons(h.machine), 1);
    EXPECT_EQ(MouseX(h.machine) / 8 + 1, 12);
    EXPECT_EQ(MouseY(h.machine) / 8 + 1, 1);
    EXPECT_EQ(MouseButtons(h.machine), 0);  // released
    MouseX(h.machine);
    MouseY(h.machine);
    EXPECT_TRUE(KeyAvailable(h.machine));
    EXPECT_EQ(ReadKey(h.machine), key::kEnter);
}

TEST(Feeding, BlockingReadEndsAWaitAndSkipsToTheNextKey) {
    Headless h("wait 1000 mouse 40 16 y");
    EXPECT_EQ(ReadKey(h.machine), 'y');
    EXPECT_EQ(h.machine.input.mouse.x, 40);
    EXPECT_EQ(h.machine.input.mouse.y, 16);
    EXPECT_EQ(h.runOuts, 0);
}

TEST(RunOut, ABlockingReadPastTheScriptEndsTheRun) {
    Headless h("a\nb");
    EXPECT_EQ(ReadKey(h.machine), 'a');
    EXPECT_EQ(ReadKey(h.machine), 'b');
    EXPECT_EQ(ReadKey(h.machine), key::kEsc);  // what a read gives once the run is over
    EXPECT_EQ(h.runOuts, 1);
    EXPECT_EQ(h.lastMessage, "the key script ran out after line 2 while the program waited for input");
    EXPECT_TRUE(InputExhausted(h.machine));
}

TEST(RunOut, ReadingTheMousePastTheScriptIsWaitingForTheUser) {
    Headless h("Down");
    EXPECT_TRUE(KeyAvailable(h.machine));
    ReadKey(h.machine);
    ReadKey(h.machine);
    EXPECT_EQ(h.runOuts, 0);
    MouseButtons(h.machine);
    EXPECT_EQ(h.runOuts, 1);
    // Busy loops then back out instead of spinning.
    EXPECT_TRUE(InputExhausted(h.machine));
}

TEST(RunOut, KeyboardPollsOfADrawingJustReturn) {
    Headless h("", false);
    for (int row = 0; row < 2000; ++row) EXPECT_FALSE(KeyAvailable(h.machine));
    EXPECT_EQ(h.runOuts, 0);
    EXPECT_FALSE(InputExhausted(h.machine));
}

TEST(RunOut, WithoutAScriptTheFirstWaitEndsTheRun) {
    Headless h("", false);
    EXPECT_EQ(ReadKey(h.machine), key::kEsc);
    EXPECT_EQ(h.runOuts, 1);
    EXPECT_EQ(h.lastMessage, "the program waited for input, but a headless run without --keys has none");
}

TEST(RunOut, AKeyboardOnlyLoopEndsAfterTheDryPollLimit) {
    Headless h("", false);
    long polls = 0;
    while (!InputExhausted(h.machine) && polls <= HeadlessFrontend::kDryKeyboardPolls + 10) {
        KeyAvailable(h.machine);
        ++polls;
    }
    EXPECT_EQ(h.runOuts, 1);
    EXPECT_EQ(polls, HeadlessFrontend::kDryKeyboardPolls + 1);
}

}  // namespace
}  // namespace vessantor
