#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/sdl_frontend.hpp"
#include "platform/bios_video.hpp"
#include "platform/dac.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace vessantor {
namespace {

// The window frontend on SDL's dummy video driver, which needs no X: events
// pushed into SDL's queue reach the frontend's event handling at the
// program's next poll, as the window system's would.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        InitInputServices(machine);
        std::string error;
        frontend = SdlFrontend::Open(machine, FrontendOptions{}, VgaFont{}, error);
        ASSERT_TRUE(frontend) << error;
        machine.input.host = frontend.get();
    }
    void TearDown() override {
        machine.input.host = nullptr;
        frontend.reset();
        SDL_Quit();
    }

    // A left button event at the middle of text cell (column, row): window
    // pixels are the text screen's 640 x 400.
    static void PushLeft(bool down, int column = 12, int row = 1) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = (column - 1) * 8 + 4;
        event.button.y = (row - 1) * 16 + 8;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void PushMotion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void PushKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // One pass of the menu bar's busy loop: the key status, then the three
    // status calls of the mouse. True when the left button was reported
    // down alone; the cell is where the reads put it.
    bool MenuBarPass(int& column, int& row) {
        KeyAvailable(machine);
        const std::uint16_t buttons = MouseButtons(machine);
        column = MouseX(machine) / 8 + 1;
        row = MouseY(machine) / 8 + 1;
        return buttons == mouse_button::kLeft;
    }

    Machine machine;
    std::unique_ptr<SdlFrontend> frontend;
};

TEST_F(SdlEvents, APressAndItsReleaseInOneBatchAreOneClick) {
    PushLeft(true, 45, 1);
    PushLeft(false, 45, 1);
    int column = 0;
    int row = 0;
    ASSERT_TRUE(MenuBarPass(column, row));
    EXPECT_EQ(column, 45);
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(MenuBarPass(column, row));
    EXPECT_FALSE(MenuBarPass(column, row));
}

// The two ways the click on "Work" used to be lost: the press arrives in
// the key poll and the release in the button read's own poll; or the press
// in the x read's poll and the release in the y read's.
TEST_F(SdlEvents, AClickIsSeenWhicheverReadsItsEventsArriveIn) {
    PushLeft(true);
    KeyAvailable(machine);
    PushLeft(false);
    EXPECT_EQ(MouseButtons(machine), mouse_button::kLeft);
    MouseX(machine);
    MouseY(machine);
    EXPECT_EQ(MouseButtons(machine), 0);

    EXPECT_EQ(MouseButtons(machine), 0);
    PushLeft(true);
    MouseX(machine);
    PushLeft(false);
    MouseY(machine);
    KeyAvailable(machine);
    EXPECT_EQ(MouseButtons(machine), mouse_button::kLeft);
    EXPECT_EQ(MouseButtons(machine), 0);
}

TEST_F(SdlEvents, QuickClicksCountAsThatManyPressesAndAHeldButtonStaysDown) {
    for (int i = 0; i < 3; ++i) {
        PushLeft(true);
        PushLeft(false);
    }
    // Presses counted as a program counts them: a read down after one up.
    int presses = 0;
    bool wasDown = false;
    int column = 0;
    int row = 0;
    for (int pass = 0; pass < 20; ++pass) {
        const bool down = MenuBarPass(column, row);
        if (down && !wasDown) ++presses;
        wasDown = down;
    }
    EXPECT_EQ(presses, 3);

    PushLeft(true);
    for (int pass = 0; pass < 2 * IdlePolls::kBusyPollsPerFrame; ++pass) {
        ASSERT_TRUE(MenuBarPass(column, row)) << "pass " << pass;
    }
    PushLeft(false);
    EXPECT_FALSE(MenuBarPass(column, row));
}

// Past its polls of a frame an idle loop sleeps in its polls; what arrived
// is still handled by the poll that sleeps, before it sleeps.
TEST_F(SdlEvents, AnIdleLoopStillGetsAKeyAtItsNextPoll) {
    for (int poll = 0; poll < 2 * IdlePolls::kBusyPollsPerFrame; ++poll) KeyAvailable(machine);
    PushKey(SDLK_a);
    ASSERT_TRUE(KeyAvailable(machine));
    EXPECT_EQ(ReadKey(machine), 'a');
}

// A move that arrives between the x and the y read of one status is seen
// whole by the next status: the zoom box, which then puts the pointer at
// the corner it read, would otherwise keep the old x for good.
TEST_F(SdlEvents, TheReadsOfOneStatusSeeOnePlaceOfThePointer) {
    PushMotion(100, 40);
    KeyAvailable(machine);
    ASSERT_EQ(MouseX(machine), 100);
    PushMotion(300, 300);
    EXPECT_EQ(MouseY(machine), 20) << "the text screen: 2 window pixels a driver unit upright";
    EXPECT_EQ(MouseButtons(machine), 0);
    KeyAvailable(machine);
    EXPECT_EQ(MouseX(machine), 300);
    EXPECT_EQ(MouseY(machine), 150);
    // A loop that reads only the mouse still sees the pointer move.
    PushMotion(8, 8);
    for (int read = 0; read < SdlFrontend::kReadsPerMouseStatus; ++read) MouseButtons(machine);
    EXPECT_EQ(MouseX(machine), 8);
}

// Colour cycling polls for a key after every step and a drawing after every
// row, many more times a frame than an idle loop may before its polls sleep;
// that they write to the screen in between (here the DAC, as cycling does)
// tells them from idling.
TEST_F(SdlEvents, PollsBetweenWritesToTheScreenNeverSleep) {
    BiosSetMode(machine, 0x13);
    const std::uint64_t before = frontend->IdleSleeps();
    for (int step = 0; step < 8 * IdlePolls::kBusyPollsPerFrame; ++step) {
        DacPortOut(machine, kDacWriteIndexPort, static_cast<std::uint8_t>(step));
        for (int i = 0; i < 3; ++i) DacPortOut(machine, kDacDataPort, static_cast<std::uint8_t>(step + i));
        KeyAvailable(machine);
    }
    EXPECT_EQ(frontend->IdleSleeps(), before);
    for (int poll = 0; poll < 2 * IdlePolls::kBusyPollsPerFrame; ++poll) KeyAvailable(machine);
    EXPECT_GT(frontend->IdleSleeps(), before) << "the same polls with nothing done in between";
}

}  // namespace
}  // namespace vessantor
