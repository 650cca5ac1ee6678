#include "frontend/x11_errors.hpp"

#include <dlfcn.h>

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
    // Xlib is opened here rather than linked, so that a start without a
    // window does not load it; SDL opens the same library (one copy in the
    // process) and so sees this handler. Without Xlib there is no X server
    // to talk to and nothing to handle.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr) return;
    const auto setHandler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler != nullptr) previousHandler = setHandler(&HandleXError);
}

}  // namespace vessantor
