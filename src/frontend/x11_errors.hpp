#pragma once
// SDL wakes a thread that waits for events by sending a message to the
// window over a second connection to the X server; requests of two
// connections have no order, so a wakeup sent just before the window is
// destroyed (End of Program right after a key) can reach the server after
// it, and Xlib's default handler then ends the process with status 1 and an
// "X Error of failed request: BadWindow". Such an error concerns a message to
// a window that is gone and nobody would read; every other X error goes on
// to the handler that was there.
namespace vessantor {

// Before SDL's video starts (SDL keeps the handler it finds and hands the
// errors it does not take to it).
void IgnoreMessagesToGoneWindows();

}  // namespace vessantor
