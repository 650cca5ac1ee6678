#include "frontend/x11_errors.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Last: Xlib's macros (None, Bool, Status...) would clash with the above.
#include <X11/Xlib.h>

namespace vessantor {
namespace {

constexpr const char* kDemoVariable = "VESSANTOR_X11_ERRORS_DEMO";

int otherErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++otherErrors;
    return 0;
}

// Run by the test below on a virtual X server: a message sent to a window
// that does not exist (as SDL's late wakeup is) is ignored; any other error
// reaches the handler that was there before.
TEST(X11ErrorsDemo, OnAServer) {
    if (std::getenv(kDemoVariable) == nullptr) GTEST_SKIP() << "runs only inside the Xvfb test";
    XSetErrorHandler(&CountError);
    IgnoreMessagesToGoneWindows();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window gone = 0x3FFFFF;  // no client's window
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = gone;
    message.xclient.format = 8;
    XSendEvent(display, gone, False, NoEventMask, &message);
    XSync(display, False);
    EXPECT_EQ(otherErrors, 0);
    XMapWindow(display, gone);
    XSync(display, False);
    EXPECT_EQ(otherErrors, 1) << "other errors are not taken";
    XCloseDisplay(display);
}

TEST(X11Errors, AMessageToAWindowThatIsGoneDoesNotEndTheProgram) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string("env ") + kDemoVariable +
                                "=1 ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a " + self +
                                " --gtest_filter=X11ErrorsDemo.OnAServer >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace vessantor
