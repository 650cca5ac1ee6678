/*
 * Pushes keys into a Machine and takes them out through byte reads, BIOS word reads and status
 * calls. An extended key needs two byte reads, a 0 and then its scan code, so a half-read key is
 * state that status calls and the flush must count too. ScriptedHost plays the outside world and
 * pushes keys while a call polls or waits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.hpp"

namespace vessantor {
namespace {

TEST(Keyboard, ExtendedKeysArriveAsZeroThenScanCode) {
    Machine machine;
    PushKey(machine, 'a', 0x1E);
    PushExtendedKey(machine, key::kUp);
    PushKey(machine, key::kEnter, 0x1C);
    std::vector<int> read;
    while (KeyAvailable(machine)) read.push_back(ReadCharDos(machine));
    EXPECT_EQ(read, (std::vector<int>{'a', 0, key::kUp, key::kEnter}));
}

TEST(Keyboard, GreyKeysOfTheEnhancedKeyboardAreExtendedToo) {
    Machine machine;
    PushKey(machine, 0xE0, key::kDown);
    EXPECT_EQ(ReadKey(machine), 0);
    EXPECT_TRUE(KeyPressed(machine));  // the scan code still waits
    EXPECT_EQ(ReadKey(machine), key::kDown);
    EXPECT_FALSE(KeyPressed(machine));
}

TEST(Keyboard, BiosReadGivesScanCodeHighAndCharacterLow) {
    Machine machine;
    PushKey(machine, 'q', 0x10);
    PushExtendedKey(machine, 0x85);  // F11
    // Scan code 0x10 sits in the high byte and 'q' (0x71) in the low one; F11 has no character, so
    // its low byte is 0.
    EXPECT_EQ(ReadKeyBios(machine), 0x1071);
    EXPECT_EQ(ReadKeyBios(machine), 0x8500);
}

TEST(Keyboard, BlockingReadsWithoutHostGiveEscInsteadOfHanging) {
    Machine machine;
    EXPECT_FALSE(KeyAvailable(machine));
    EXPECT_EQ(ReadCharDos(machine), key::kEsc);
    EXPECT_EQ(ReadKeyBios(machine), 0x011B);
    EXPECT_FALSE(KeyAvailable(machine));
    EXPECT_TRUE(InputExhausted(machine));
}

// Pushes from inside the callbacks, so machine must be set before the first read.
struct ScriptedHost : InputHost {
    Machine* machine = nullptr;
    int polls = 0;
    int waits = 0;
    int pollsWithKeyQueued = 0;
    void Poll(const PollInfo& info) override {
        ++polls;
        if (info.keyQueued) ++pollsWithKeyQueued;
        if (polls == 3) PushKey(*machine, 'x');  // "let 2 polls pass, then press x"
    }
    void WaitForInput() override {
        ++waits;
        if (waits == 1) PushKey(*machine, 'w');
    }
};

TEST(Keyboard, HostIsPolledByStatusReadsAndWaitedOnByBlockingReads) {
    Machine machine;
    ScriptedHost host;
    host.machine = &machine;
    machine.input.host = &host;
    int polls = 0;
    while (!KeyAvailable(machine)) ++polls;
    // The third poll pushes 'x' before KeyAvailable answers, so just two calls return false.
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(ReadCharDos(machine), 'x');
    EXPECT_EQ(host.waits, 0);  // a queued key never waits

    EXPECT_EQ(ReadCharDos(machine), 'w');
    EXPECT_EQ(host.waits, 1);
    EXPECT_FALSE(InputExhausted(machine));
    EXPECT_EQ(ReadCharDos(machine), key::kEsc);  // the host came back empty
    EXPECT_EQ(host.waits, 2);
    EXPECT_TRUE(InputExhausted(machine));

    PushKey(machine, 'k');
    EXPECT_FALSE(InputExhausted(machine));
    KeyAvailable(machine);
    EXPECT_EQ(host.pollsWithKeyQueued, 1);
}

TEST(Keyboard, FlushDropsQueuedKeysAndAPendingScanCode) {
    Machine machine;
    PushExtendedKey(machine, key::kLeft);
    PushText(machine, "abc");
    EXPECT_EQ(ReadCharDos(machine), 0);
    // Must drop both the scan code of kLeft, whose 0 was just read, and the queued "abc".
    FlushKeys(machine);
    EXPECT_FALSE(KeyAvailable(machine));
}

}  // namespace
}  // namespace vessantor
