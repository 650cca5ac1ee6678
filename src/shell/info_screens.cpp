/*
 * Turns numbers and settings into lines of text at fixed places and writes them into windows. The
 * Write functions work on the window and the values they are given, while the Show functions fetch
 * both from the session; the two that pop up a window open it, write, wait for a key or a click
 * and close it again. Most text passes through WriteClipped, after FormatFixed or Decimal has made
 * the digits. The screen dump goes the other way: it reads the text cells back and hands their
 * bytes to a host file.
 */
#include "shell/info_screens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "engine/type_table.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"
#include "platform/dos.hpp"
#include "platform/mouse.hpp"
#include "shell/session.hpp"
#include "tui/line_editor.hpp"
#include "tui/text_output.hpp"

namespace vessantor {

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kRed = 4;
// 248 is the degree sign of the PC's code page 437. It is a single byte, as a text cell needs, not
// a UTF-8 sequence.
constexpr char kDegreeSign = static_cast<char>(248);

std::string Decimal(long long value) { return std::to_string(value); }

// Seconds and hundredths are shown with two digits at least.
std::string TwoDigits(std::int32_t value) { return (value < 10 ? "0" : "") + Decimal(value); }

// The words come from the shell state, and the result refers into it, so it must not outlive that
// state.
const std::string& YesNo(const ShellState& state, bool yes) { return yes ? state.yesText : state.noText; }

// Special value i (0..3): label of the type and the value, two per row.
struct SpecialSlot {
    int column;
    int row;
};

void WriteSpecials(TextWindow& window, const FractalTypeRow& row, const std::array<Real80, 4>& values,
                   const std::array<SpecialSlot, 4>& slots, int decimals) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A value without a label leaves its slot blank; the later ones keep their own places
        // instead of moving up.
        if (row.paramName[i].empty()) continue;
        // Label and number are joined with nothing between them, so a colon or blank has to be
        // part of paramName itself.
        WriteClipped(window, slots[i].column, slots[i].row,
                     std::string(row.paramName[i]) + FormatFixed(values[i], decimals), kWhite);
    }
}

// Callers fill this by position in braces. The order xmin, xmax, ymin, ymax must stay, since
// swapped members of the same type would still compile.
struct Corners {
    Real80 xmin;
    Real80 xmax;
    Real80 ymin;
    Real80 ymax;
};

// The corner values in two rows from `row` on, the max values in
// `rightColumn`.
void WriteCorners(TextWindow& window, const Corners& c, int row, int rightColumn, int decimals) {
    WriteClipped(window, 2, row, "xmin : " + FormatFixed(c.xmin, decimals), kWhite);
    WriteClipped(window, rightColumn, row, "xmax : " + FormatFixed(c.xmax, decimals), kWhite);
    WriteClipped(window, 2, row + 1, "ymin : " + FormatFixed(c.ymin, decimals), kWhite);
    WriteClipped(window, rightColumn, row + 1, "ymax : " + FormatFixed(c.ymax, decimals), kWhite);
}

}  // namespace

std::string FormatFixed(Real80 value, int decimals) {
    // The first call only measures. A Real80 can have thousands of digits before the point, so no
    // fixed buffer would be sure to hold it.
    const int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    if (length <= 0) return "?";
    // One byte more than the text, for the zero that snprintf writes at the end; the resize below
    // drops it again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*Lf", decimals, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string FormatCalcTime(Real80 drawStart, Real80 drawEnd) {
    const Real80 d = drawEnd - drawStart;
    // For 125.375 seconds s is 125, which gives 2 minutes and 5 seconds; the hundredths come from
    // 12537 % 100 = 37, so the text is "2.05:37". Minutes are not carried into hours: 3725 seconds
    // show as "62.05:00".
    const std::int32_t s = Trunc(d);
    const std::int32_t minutes = s / 60;
    const std::int32_t seconds = s % 60;
    const std::int32_t hundredths = Trunc(d * 100) % 100;
    return Decimal(minutes) + "." + TwoDigits(seconds) + ":" + TwoDigits(hundredths);
}

std::string ZoomFactorText(const FractalParams& params) {
    if (!IsCatalogueType(params.fractalType)) return "?";
    const FractalTypeRow& row = FractalTypeTable(params.fractalType);
    // A default width of 4 and a record width of 0.5 give 8, shown as "1 : 8" on the values
    // screen.
    const Real80 factor = (row.xmax - row.xmin) / (params.xmax - params.xmin);
    // Checked before Trunc, which needs a value that fits. The bounds are exclusive and lie one
    // beyond the 32-bit range because the fraction is cut off: 2147483647.5 still gives
    // 2147483647.
    const bool fits = std::isfinite(factor) && factor > -2147483649.0L && factor < 2147483648.0L;
    return fits ? Decimal(Trunc(factor)) : "?";
}

std::string_view TypeNameOrUnknown(std::uint16_t type) {
    return IsCatalogueType(type) ? FractalTypeTable(type).name : std::string_view("?");
}

void WriteClipped(TextWindow& window, int column, int row, std::string_view text, std::uint8_t color) {
    // Columns count from 1 and the last inner one is usable: with an inner width of 78, text at
    // column 38 has room for 41 characters.
    const int room = window.innerWidth() - column + 1;
    // Text that starts past the right edge, or in a row outside the frame, is dropped whole. This
    // also keeps a negative room from becoming a huge unsigned length below.
    if (room <= 0 || row < 1 || row > window.innerHeight()) return;
    window.WriteText(column, row, text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(room))),
                     color);
}

void WriteVideoModeLine(TextWindow& window, const ShellState& state) {
    // The label functions are asked only for resolutions 1 to 5 and depths 0 to 3; an index beyond
    // that shows the nearest label, and the state itself keeps its value.
    const std::uint8_t resolution = std::clamp<std::uint8_t>(state.resolutionIndex, 1, 5);
    const std::uint8_t depth = std::min<std::uint8_t>(state.colourIndex, 3);
    window.SetColors(window.frameColor(), window.backColor());
    std::string line = "Video Mode   : ";
    line += ResolutionLabel(resolution);
    line += ColourDepthLabel(depth);
    WriteClipped(window, 2, 4, line, kWhite);
}

void WriteActualValues(TextWindow& window, const FractalParams& p, const ShellState& state) {
    // The window is refilled in place, so old text has to go first; otherwise the tail of a longer
    // old value would remain behind a shorter new one.
    window.Clear();
    WriteClipped(window, 2, 2, "Fractal Typ  : " + std::string(TypeNameOrUnknown(p.fractalType)), kWhite);
    WriteClipped(window, 38, 2, "Calculation Time : " + FormatCalcTime(state.drawStart, state.drawEnd), kWhite);
    WriteClipped(window, 2, 3, "Max Iteration: " + Decimal(p.maxIteration), kWhite);
    WriteClipped(window, 38, 3, "Bailout          : " + FormatFixed(p.bailout, 6), kWhite);
    WriteVideoModeLine(window, state);
    window.WriteCentered(5, "Corner Values", kRed);
    WriteCorners(window, {p.xmin, p.xmax, p.ymin, p.ymax}, 6, 38, 16);
    window.WriteCentered(8, "Special Values", kRed);
    // An unknown type number has no table row to take the labels from, so the heading stands
    // alone.
    if (IsCatalogueType(p.fractalType))
        WriteSpecials(window, FractalTypeTable(p.fractalType), p.specialValues, {{{2, 9}, {38, 9}, {2, 10}, {38, 10}}},
                      16);
    WriteClipped(window, 2, 12, "Spezialflag : " + Decimal(p.drawStyle), kWhite);
    WriteClipped(window, 2, 14, "Percent for Red Color   : " + Decimal(p.percentRed), kWhite);
    WriteClipped(window, 2, 15, "Percent for Green Color : " + Decimal(p.percentGreen), kWhite);
    WriteClipped(window, 2, 16, "Percent for Blue Color  : " + Decimal(p.percentBlue), kWhite);
    WriteClipped(window, 2, 19, "Calc at posx : " + Decimal(p.posx), kWhite);
    WriteClipped(window, 38, 19, "Calc at posy : " + Decimal(p.posy), kWhite);
    WriteClipped(window, 2, 20, "Zoomfactor   : 1 : " + ZoomFactorText(p), kWhite);
    if (p.renderStyle == kRenderSphere) {
        // The angles take the zoom factor's place.
        WriteClipped(window, 2, 20, "X-Axis       : " + FormatFixed(p.Xwinkel, 8) + kDegreeSign, kWhite);
        WriteClipped(window, 38, 20, "Y-Axis       : " + FormatFixed(p.Ywinkel, 8) + kDegreeSign, kWhite);
    }
}

void ShowActualValues(Session& session) {
    WriteActualValues(session.windows.actualValues, session.engine().params, session.state());
}

void WriteOriginalValues(TextWindow& window, std::uint16_t type) {
    WriteClipped(window, 2, 2, "Fractal Typ : " + std::string(TypeNameOrUnknown(type)), kWhite);
    // The guard comes before the table lookup; an unknown type shows just the first line with "?".
    if (!IsCatalogueType(type)) return;
    const FractalTypeRow& row = FractalTypeTable(type);
    WriteClipped(window, 2, 3, "Bailout     : " + FormatFixed(row.bailout, 6), kWhite);
    window.WriteCentered(5, "Corner Values", kYellow);
    // The defaults are shown with 6 decimals, the current corners with 16, where a deep zoom needs
    // the digits to tell its corners apart.
    WriteCorners(window, {row.xmin, row.xmax, row.ymin, row.ymax}, 6, 35, 6);
    window.WriteCentered(9, "Special Values", kYellow);
    WriteSpecials(window, row, row.paramValue, {{{2, 10}, {35, 10}, {2, 11}, {35, 11}}}, 6);
}

void ShowOriginalValues(Session& session, std::uint16_t type) {
    TextWindow& window = session.windows.originalValues;
    window.Open();
    WriteOriginalValues(window, type);
    WaitKeyOrClick(session.machine());
    window.Close();
}

SystemInfo GatherSystemInfo(Session& session) {
    SystemInfo info;
    info.cpuType = CpuType();
    info.coprocessor = session.engine().context.hasCoprocessor;
    info.vesa = session.device().VesaPresent();
    info.mouse = MousePresent(session.machine());
    info.videoMemoryKB = session.state().videoMemoryKB;
    info.freeHeapBytes = FreeHeapBytes();
    info.storeBytes = session.device().storeBytes();
    // The host can report more free bytes than the signed 32-bit field holds, so the count is
    // clamped before it is stored.
    info.freeDiskBytes = ClampToInt32(FreeDiskBytes());
    info.directory = DosCurrentDirectory();
    return info;
}

void WriteSystemInfo(TextWindow& window, const SystemInfo& info, const ShellState& state) {
    WriteClipped(window, 3, 2, "CPU Type             : " + std::string(CpuName(info.cpuType)), kWhite);
    WriteClipped(window, 3, 3, "FPU Support          : " + YesNo(state, info.coprocessor), kWhite);
    WriteClipped(window, 3, 4, "VESA Support         : " + YesNo(state, info.vesa), kWhite);
    WriteClipped(window, 3, 5, "Mouse Support        : " + YesNo(state, info.mouse), kWhite);
    WriteClipped(window, 3, 6, "Video Memory         : " + Decimal(info.videoMemoryKB) + " KB.", kWhite);
    WriteClipped(window, 3, 7, "Available Memory     : " + Decimal(info.freeHeapBytes), kWhite);
    WriteClipped(window, 3, 8, "Using XMS Memory     : " + Decimal(info.storeBytes), kWhite);
    WriteClipped(window, 3, 9, "Available Disksize   : " + Decimal(info.freeDiskBytes), kWhite);
    WriteClipped(window, 3, 10, "Actual Directory     : " + info.directory, kWhite);
    window.WriteCentered(12, kTitleBanner, kYellow);
}

void ShowSystemInfo(Session& session) {
    TextWindow& window = session.windows.informations;
    // The facts are gathered once, before the window opens; what it shows does not change while it
    // waits.
    const SystemInfo info = GatherSystemInfo(session);
    window.Open();
    WriteSystemInfo(window, info, session.state());
    WaitKeyOrClick(session.machine());
    window.Close();
}

std::uint8_t CpuType() { return 9; }

std::string_view CpuName(std::uint8_t code) {
    // The position in the list is the processor code, so the order must stay; the 9 that CpuType
    // reports is the last entry.
    static constexpr std::array<std::string_view, 10> kNames = {
        "8088", "8086", "NEC V20", "NEC V30", "80188", "80186", "80286", "80386", "80486", "Pentium",
    };
    return code < kNames.size() ? kNames[code] : std::string_view("?");
}

std::int32_t ClampToInt32(std::uint64_t bytes) {
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // The minimum is taken in 64 bits, before narrowing: 3000000000 gives 2147483647, while a bare
    // cast would turn it into -1294967296.
    return static_cast<std::int32_t>(std::min(bytes, kLargest));
}

std::int32_t FreeHeapBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        unsigned long long kilobytes = 0;
        // The blank in the format matches any run of blanks, and a result of 1 means the number
        // was read. The kernel counts in units of 1024 bytes, hence the factor in the return.
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kilobytes) == 1)
            return ClampToInt32(static_cast<std::uint64_t>(kilobytes) * 1024u);
    }
    // Reached when the file cannot be opened or has no such line; the screen then shows 0.
    return 0;
}

std::vector<std::uint8_t> TextScreenBytes(const Machine& machine) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kScreenDumpBytes);
    for (int row = 1; row <= kTextRows; ++row) {
        for (int column = 1; column <= kTextColumns; ++column) bytes.push_back(ReadCharAt(machine, column, row));
        // Each row ends with a carriage return alone, without a line feed: 80 characters and this
        // byte make the 81 that kScreenDumpBytes counts per row.
        bytes.push_back(13);
    }
    return bytes;
}

bool DumpTextScreen(const Machine& machine) {
    const std::optional<std::string> target = HostPathForSave(kScreenDumpName);
    // Without a host path the screen is not read and the result is false; the test has to come
    // first because the path is dereferenced after it.
    return target && ReplaceFileContents(*target, TextScreenBytes(machine));
}

}  // namespace vessantor
