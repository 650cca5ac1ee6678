#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/mouse.hpp"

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
