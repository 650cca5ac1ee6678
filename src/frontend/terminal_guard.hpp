#pragma once
// Gives the terminal back as it was, whichever way the program leaves it:
// the orderly end, std::exit from anywhere, SIGTERM and SIGHUP, a second
// Ctrl-C, a crash. While armed it holds the terminal's settings from before
// curses changed them and the bytes that undo what curses and the frontend
// switched on (alternate screen, hidden cursor, mouse reports, keypad mode).
//
// This is process-wide state by necessity: a signal handler reaches nothing
// else. Only one terminal frontend is armed at a time.
#include <string>

namespace vessantor::terminal_guard {

// Remembers the settings of the terminal on `fd` (before curses starts) and
// installs the handlers. False when fd is no terminal.
bool Arm(int fd);
// The bytes that undo the terminal modes in use (set once curses runs).
void SetResetSequence(const std::string& bytes);
// Puts settings and modes back at once; does nothing unless armed. Safe in a
// signal handler; disarms.
void RestoreNow();
// After an orderly end (curses gave the terminal back itself): nothing is
// left to restore; the handlers go back to what they were.
void Disarm();

// Ctrl-C asks the program to end as from End of Program; the frontend takes
// the request at its next poll. A second Ctrl-C before that ends the process
// at once.
bool TakeInterrupt();
// The process was stopped (Ctrl-Z) and continued: the screen needs drawing again.
bool TakeContinued();

}  // namespace vessantor::terminal_guard
