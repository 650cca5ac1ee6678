#include "frontend/x11_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace vessantor {

namespace {

XErrorHandler previousHandler = nullptr;
bool installed = false;

int HandleXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void IgnoreMessagesToGoneWindows() {
    if (installed) return;
    installed = true;
    previousHandler = XSetErrorHandler(&HandleXError);
}

}  // namespace vessantor
