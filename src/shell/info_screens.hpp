#pragma once
// The read-only text screens: the current values on the main screen, the
// defaults of a fractal type, the system information, and the dump of the
// text screen into "screen.txt".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/params.hpp"
#include "engine/real80.hpp"
#include "platform/machine.hpp"
#include "shell/shell_state.hpp"
#include "tui/text_window.hpp"

namespace vessantor {

struct Session;

// Fixed-point with `decimals` digits after the point, no leading blanks;
// NaN and infinities come out as the C library writes them.
std::string FormatFixed(Real80 value, int decimals);
// Minutes "." seconds ":" hundredths of drawEnd - drawStart ("2.05:37").
std::string FormatCalcTime(Real80 drawStart, Real80 drawEnd);
// The type's default width over the record's width, cut to an integer; "?"
// when the record's type is not in the catalogue or the quotient is no
// 32-bit integer (equal corners, NaN).
std::string ZoomFactorText(const FractalParams& params);
// The name of a catalogue type; "?" for any other number.
std::string_view TypeNameOrUnknown(std::uint16_t type);

// Writes text from (column, row) of the window, cut at its right frame
// line, so that a long number never runs on into the rows below.
void WriteClipped(TextWindow& window, int column, int row, std::string_view text, std::uint8_t color);

// "Video Mode   : " with the labels of the chosen resolution and depth, in
// row 4 of the values window.
void WriteVideoModeLine(TextWindow& window, const ShellState& state);
// Blanks and fills the (open) values window.
void WriteActualValues(TextWindow& window, const FractalParams& params, const ShellState& state);
// The same for the session's values window.
void ShowActualValues(Session& session);

// Fills the (open) window with the catalogue defaults of a type.
void WriteOriginalValues(TextWindow& window, std::uint16_t type);
// Shows them in the Original Values window until a key or a click.
void ShowOriginalValues(Session& session, std::uint16_t type);

struct SystemInfo {
    std::uint8_t cpuType = 0;
    bool coprocessor = false;
    bool vesa = false;
    bool mouse = false;
    std::uint16_t videoMemoryKB = 0;
    std::int32_t freeHeapBytes = 0;
    std::int32_t storeBytes = 0;
    std::int32_t freeDiskBytes = 0;
    std::string directory;  // "C:\..."
};

SystemInfo GatherSystemInfo(Session& session);
// Fills the (open) Informations window.
void WriteSystemInfo(TextWindow& window, const SystemInfo& info, const ShellState& state);
// Shows the Informations window until a key or a click.
void ShowSystemInfo(Session& session);

// The processor class 0..9 (see CpuName). A 64-bit PC is newer than any
// class the program knows: it reports the newest, 9.
std::uint8_t CpuType();
// "8088" .. "Pentium"; "?" past the table.
std::string_view CpuName(std::uint8_t code);

// Free memory the program could still get, from the host's MemAvailable,
// kept within the signed 32 bits the screen shows.
std::int32_t FreeHeapBytes();
// A byte count kept within the signed 32 bits the screen shows: a disk of
// more than 2 GiB free shows 2147483647, never a negative number.
std::int32_t ClampToInt32(std::uint64_t bytes);

inline constexpr std::string_view kScreenDumpName = "screen.txt";
inline constexpr std::size_t kScreenDumpBytes = 25 * 81;

// The characters of the 25 text rows, each row followed by a carriage
// return.
std::vector<std::uint8_t> TextScreenBytes(const Machine& machine);
// Writes them to "screen.txt" in the current directory; false when the file
// cannot be written (a read-only folder, a directory or a FIFO of that name),
// which the command reports as any failed save.
bool DumpTextScreen(const Machine& machine);

}  // namespace vessantor
