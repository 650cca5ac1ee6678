#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "platform/bios_video.hpp"
#include "platform/clock.hpp"
#include "platform/mouse.hpp"
#include "platform/vesa.hpp"

namespace vessantor {
namespace {

HardwareProfile WithoutMouse() {
    HardwareProfile profile;
    profile.mousePresent = false;
    return profile;
}

TEST(Mouse, ResetReportsTheDriverAndHidesThePointer) {
    Machine machine;
    InitInputServices(machine);
    EXPECT_TRUE(MousePresent(machine));
    EXPECT_TRUE(MouseEnabled(machine));
    EXPECT_FALSE(MousePointerVisible(machine));
    ShowPointer(machine);
    EXPECT_TRUE(MousePointerVisible(machine));
    HidePointer(machine);
    HidePointer(machine);
    ShowPointer(machine);
    EXPECT_FALSE(MousePointerVisible(machine));  // one hide still outstanding
    ShowPointer(machine);
    ShowPointer(machine);  // a show beyond the hides changes nothing
    HidePointer(machine);
    EXPECT_FALSE(MousePointerVisible(machine));
}

TEST(Mouse, WithoutDriverEverythingIsSkipped) {
    Machine machine(WithoutMouse());
    InitInputServices(machine);
    EXPECT_FALSE(MousePresent(machine));
    EXPECT_TRUE(MouseEnabled(machine));
    HidePointer(machine);
    ShowPointer(machine);
    EXPECT_EQ(machine.input.mouse.hideCalls + machine.input.mouse.showCalls, 0u);
    SetMouseState(machine, 40, 40, mouse_button::kLeft);
    EXPECT_EQ(MouseButtons(machine), 0);
    EXPECT_EQ(MouseReset(machine), 0);
}

TEST(Mouse, PositionStaysInsideTheRange) {
    Machine machine;
    InitInputServices(machine);
    MouseSetRange(machine, 300, 190, 10, 20);  // swapped corners
    MouseSetPos(machine, 5, 500);
    EXPECT_EQ(MouseX(machine), 10);
    EXPECT_EQ(MouseY(machine), 190);
    SetMouseState(machine, 1000, -3, mouse_button::kRight);
    EXPECT_EQ(MouseX(machine), 300);
    EXPECT_EQ(MouseY(machine), 20);
    EXPECT_EQ(MouseButtons(machine), mouse_button::kRight);
}

// A range set for a 320 x 200 picture (the zoom box's) must not keep the
// pointer out of the right of the text screen's menu bar afterwards; a
// graphics mode gets its whole picture.
TEST(Mouse, AModeSetGivesThePointerTheWholeNewScreen) {
    Machine machine;
    InitInputServices(machine);
    BiosSetMode(machine, 0x13);
    MouseSetRange(machine, 0, 0, 319, 199);
    MouseShow(machine);
    BiosSetMode(machine, 0x03);
    SetMouseState(machine, 600, 190, 0);
    EXPECT_EQ(MouseX(machine), 600);
    EXPECT_EQ(MouseY(machine), 190);
    EXPECT_TRUE(MousePointerVisible(machine)) << "a mode set leaves the pointer shown";

    ASSERT_EQ(VesaSetMode(machine, 0x107), 0x004F);  // 1280 x 1024 x 8
    SetMouseState(machine, 1279, 1100, 0);
    EXPECT_EQ(MouseX(machine), 1279);
    EXPECT_EQ(MouseY(machine), 1023);
    SetMouseState(machine, 700, 300, 0);
    BiosSetMode(machine, 0x03);
    EXPECT_EQ(MouseX(machine), 639) << "kept inside the text screen";
    EXPECT_EQ(MouseY(machine), 199);
}

// A host's button events and the button reads of the program, in the
// order they happen: "L+" left down, "L-" left up (R right, M middle), a
// number is a read and the buttons it must report.
struct ButtonHistory {
    const char* what;
    const char* steps;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ButtonHistory& c, std::ostream* os) { *os << c.what; }

class ButtonReads : public ::testing::TestWithParam<ButtonHistory> {};

TEST_P(ButtonReads, ReportEveryPressInOrder) {
    Machine machine;
    InitInputServices(machine);
    std::istringstream steps(GetParam().steps);
    int read = 0;
    for (std::string step; steps >> step;) {
        if (step[0] == 'L' || step[0] == 'R' || step[0] == 'M') {
            const std::uint8_t button = step[0] == 'L'   ? mouse_button::kLeft
                                        : step[0] == 'R' ? mouse_button::kRight
                                                         : mouse_button::kMiddle;
            ChangeMouseButtons(machine, button, step[1] == '+');
            continue;
        }
        ++read;
        EXPECT_EQ(MouseButtons(machine), std::stoi(step)) << "read " << read;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, ButtonReads,
    ::testing::Values(ButtonHistory{"a click between two reads", "0 L+ L- 1 0 0"},
                      ButtonHistory{"three quick clicks", "L+ L- L+ L- L+ L- 1 0 1 0 1 0 0"},
                      ButtonHistory{"a held button", "L+ 1 1 1 L- 0"},
                      ButtonHistory{"a held button let go and pressed again", "L+ 1 L- L+ 0 1 1"},
                      ButtonHistory{"both buttons pressed together", "L+ R+ 3 3"},
                      ButtonHistory{"a right click while the left is held", "L+ R+ R- 3 1 1"},
                      ButtonHistory{"clicks of two buttons overlapping", "L+ R+ L- R- 3 0"},
                      ButtonHistory{"the middle button", "M+ M- 4 0"},
                      ButtonHistory{"a release of a button that is up", "L- R- 0"}),
    [](const ::testing::TestParamInfo<ButtonHistory>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(Mouse, WhileAChangeWaitsThePositionIsWhereItHappened) {
    Machine machine;
    InitInputServices(machine);
    MoveMousePointer(machine, 100, 8);
    ChangeMouseButtons(machine, mouse_button::kLeft, true);
    ChangeMouseButtons(machine, mouse_button::kLeft, false);
    MoveMousePointer(machine, 300, 150);  // moved away at once after the click
    EXPECT_EQ(MouseButtons(machine), mouse_button::kLeft);
    EXPECT_EQ(MouseX(machine), 100);
    EXPECT_EQ(MouseY(machine), 8);
    EXPECT_EQ(MouseButtons(machine), 0);
    EXPECT_EQ(MouseX(machine), 300);
    EXPECT_EQ(MouseY(machine), 150);

    // Dragged with the button held: the release waits, and happened where
    // the pointer is.
    ChangeMouseButtons(machine, mouse_button::kLeft, true);
    EXPECT_EQ(MouseButtons(machine), mouse_button::kLeft);
    MoveMousePointer(machine, 20, 30);
    ChangeMouseButtons(machine, mouse_button::kLeft, false);
    EXPECT_EQ(MouseX(machine), 20);
    EXPECT_EQ(MouseY(machine), 30);
}

TEST(Mouse, UnreadClicksAreBoundedAndAStateSetDropsThem) {
    Machine machine;
    InitInputServices(machine);
    for (int i = 0; i < 1000; ++i) {
        ChangeMouseButtons(machine, mouse_button::kLeft, true);
        ChangeMouseButtons(machine, mouse_button::kLeft, false);
    }
    EXPECT_EQ(machine.input.mouse.pending.size(), kMousePendingChanges);
    int presses = 0;
    for (int read = 0; read < 100; ++read) presses += MouseButtons(machine) == mouse_button::kLeft ? 1 : 0;
    EXPECT_EQ(presses, static_cast<int>(kMousePendingChanges / 2));

    ChangeMouseButtons(machine, mouse_button::kLeft, true);
    SetMouseState(machine, 8, 8, 0);
    EXPECT_EQ(MouseButtons(machine), 0);
}

// The wheel belongs to the status call: one button read reports what was
// turned since the one before, so notches turned while nobody looked (the
// menus) do not arrive later somewhere else.
TEST(Mouse, TheWheelIsReportedByOneStatusAndBounded) {
    Machine machine;
    InitInputServices(machine);
    TurnMouseWheel(machine, -1);
    TurnMouseWheel(machine, -2);
    EXPECT_EQ(MouseWheel(machine), 0);  // not read yet
    EXPECT_TRUE(MouseActionWaiting(machine, 0));
    MouseButtons(machine);
    EXPECT_EQ(MouseWheel(machine), -3);
    EXPECT_EQ(MouseWheel(machine), -3);  // until the next status
    EXPECT_FALSE(MouseActionWaiting(machine, 0));
    EXPECT_TRUE(MouseActionWaiting(machine, mouse_button::kLeft));
    MouseButtons(machine);
    EXPECT_EQ(MouseWheel(machine), 0);
    for (int i = 0; i < 300; ++i) TurnMouseWheel(machine, 1);
    TurnMouseWheel(machine, 1 << 30);
    MouseButtons(machine);
    EXPECT_EQ(MouseWheel(machine), kWheelNotchLimit);

    Machine none(WithoutMouse());
    InitInputServices(none);
    TurnMouseWheel(none, 1);
    MouseButtons(none);
    EXPECT_EQ(MouseWheel(none), 0);
    EXPECT_FALSE(MouseActionWaiting(none, 0));
}

TEST(Clock, SecondsSinceMidnightWithHundredths) {
    Machine machine;
    FixClock(machine, DosTime{23, 59, 59, 99});
    EXPECT_EQ(ClockSeconds(machine), 86399.0L + 99.0L / 100.0L);
    FixClock(machine, DosTime{10, 0, 0, 0});
    EXPECT_EQ(ClockSeconds(machine), 36000.0L);
    AdvanceClock(machine, 14 * 3600 * 100 + 1);  // past midnight
    const DosTime time = DosGetTime(machine);
    EXPECT_EQ(time.hours, 0);
    EXPECT_EQ(time.hundredths, 1);
}

TEST(Clock, TicksRunAtAboutEighteenPerSecond) {
    Machine machine;
    FixClock(machine, DosTime{0, 0, 0, 0});
    EXPECT_EQ(BiosTickCount(machine), 0u);
    AdvanceClock(machine, 100);
    EXPECT_EQ(BiosTickCount(machine), 18u);
    FixClock(machine, DosTime{23, 59, 59, 99});
    EXPECT_LT(BiosTickCount(machine), kTicksPerDay);
}

TEST(Clock, HostTimeIsATimeOfDay) {
    Machine machine;
    const long double seconds = ClockSeconds(machine);
    EXPECT_GE(seconds, 0.0L);
    EXPECT_LT(seconds, 86400.0L);
}

}  // namespace
}  // namespace vessantor
