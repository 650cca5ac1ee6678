#pragma once
// The keyboard services of the emulated PC: the key queue that frontends fill
// and the DOS, BIOS and console reads the program takes keys from.
//
// Blocking reads (ReadCharDos, ReadKeyBios, ReadKey) on an empty queue ask the
// machine's InputHost to wait for input. With no host set, or when the host
// returns without pushing anything, they give Esc (27, scan 01h) and mark the
// input as exhausted: a program with nobody at the keyboard backs out of
// whatever it was waiting in instead of hanging.
#include <cstddef>
#include <cstdint>

#include "platform/machine.hpp"

namespace vessantor {

namespace key {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
// Scan codes of extended keys (delivered as 0, then the scan code).
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF5 = 63;
}  // namespace key

// Frontends: put one key stroke into the keyboard buffer. An extended key is
// pushed with ascii 0 (or E0h) and its scan code.
void PushKey(Machine& machine, std::uint8_t ascii, std::uint8_t scan = 0);
// The BIOS keyboard buffer holds 15 strokes; what a typist (or a paste)
// sends beyond them is lost, as on the PC.
inline constexpr std::size_t kKeyBufferStrokes = 15;
// A key typed by the user: pushed while the buffer has room, dropped (false)
// when it is full.
bool TypeKey(Machine& machine, KeyStroke stroke);
// Convenience for the extended keys: PushKey(machine, 0, scan).
void PushExtendedKey(Machine& machine, std::uint8_t scan);
// Each character of `text` as a key stroke (scan code 0).
void PushText(Machine& machine, const char* text);
// Drops every queued key (and a pending second half of an extended key).
void FlushKeys(Machine& machine);

// True when nothing is queued and nothing more can come: no host is set, or
// a blocking read (or the host itself, through MarkInputExhausted) found the
// input at its end. Busy loops use it to back out instead of spinning.
bool InputExhausted(Machine& machine);
void MarkInputExhausted(Machine& machine);
// Whether the last blocking read found nothing and gave its stand-in Esc.
bool ReadFoundNothing(const Machine& machine);

// INT 21h AH=0Bh: true when a character is waiting. Polls the host first.
bool KeyAvailable(Machine& machine);
// INT 21h AH=07h: the next character, no echo, no Ctrl-C check. An extended
// key gives 0 and its scan code on the next call.
std::uint8_t ReadCharDos(Machine& machine);
// INT 16h AH=10h: scan code in the high byte, character in the low byte.
// Takes the next whole stroke from the buffer; a scan code that ReadCharDos
// still owes after its 0 stays owed.
std::uint16_t ReadKeyBios(Machine& machine);

// The console reads of the text interface ("key pressed" / "read key"): the
// same queue and the same 0-then-scan-code delivery as the DOS reads.
bool KeyPressed(Machine& machine);
std::uint8_t ReadKey(Machine& machine);

}  // namespace vessantor
