#pragma once
// The main screen (menu bar and current values) and the ways to and from
// it: leaving it for graphics, coming back, the error box.
#include "platform/error_code.hpp"

namespace vessantor {

struct Session;

// From any screen back to the menu: the picture (if any) goes into the
// screen store, text mode, the bar, the values window with the banner.
void ShowMainScreen(Session& session);
// Before the screen changes to graphics: the bar's pull-down and the values
// window are taken off, giving back what lay under them.
void LeaveMainScreen(Session& session);
// The message of errorCode in the message window until a key or a click;
// then the code is 0. Nothing when it is 0 already.
void ShowErrorBox(Session& session);
// The graphics mode of the chosen resolution and depth; the result is also
// left in errorCode.
ErrorCode SetModeFromChoice(Session& session);

}  // namespace vessantor
