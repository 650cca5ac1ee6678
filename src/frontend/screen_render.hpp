#pragma once
// Turns the machine's screen into host pixels (0xAARRGGBB), the way a VGA
// card and the mouse driver show it: text cells through the 8 x 16 font and
// the 16 text colours with blink and cursor, graphics modes through
// VisibleRgb24, and the mouse pointer on top while the driver shows it.
#include <array>
#include <cstdint>
#include <vector>

#include "frontend/font.hpp"
#include "platform/video_state.hpp"

namespace vessantor {

inline constexpr int kTextPixelWidth = kTextColumns * kGlyphWidth;   // 640
inline constexpr int kTextPixelHeight = kTextRows * kGlyphHeight;    // 400

// The standard VGA text palette.
inline constexpr std::array<std::uint32_t, 16> kTextPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// The phases of what blinks: attribute bit 7 shows the foreground only in
// the "on" half (VGA: 16 frames on, 16 off, about 1.9 Hz), the cursor blinks
// twice as fast.
struct BlinkPhase {
    bool textOn = true;
    bool cursorOn = true;
    bool operator==(const BlinkPhase&) const = default;
};
BlinkPhase BlinkPhaseAt(std::uint64_t milliseconds);

struct Pointer {
    bool shown = false;
    int x = 0;  // driver coordinates
    int y = 0;
    bool operator==(const Pointer&) const = default;
};

// The cursor's scan lines in a 16-line cell; the BIOS scales CGA-style
// shapes (both lines below 8, such as 0607h) to the taller cell.
struct CursorLines {
    bool visible = false;
    int first = 0;
    int last = 0;
    bool operator==(const CursorLines&) const = default;
};
CursorLines CursorLinesOf(const TextScreen& screen);

// What differs between the machine's screen and the one shown: everything,
// or only the pixels of some rows (a drawing adds rows to a graphics screen,
// a cursor blinks in its row of text cells), or nothing.
struct ScreenChange {
    bool whole = false;
    int firstRow = 0;  // with !whole: the pixel rows that differ, none when firstRow > lastRow
    int lastRow = -1;
    bool None() const { return !whole && firstRow > lastRow; }
};

// What a rendered picture was made from, kept to tell whether the machine's
// screen would now render the same: comparing the screen memory costs far
// less than rendering it. Only what shows counts: the pointer's cell on the
// text screen, the blink phases while something blinks.
class ShownScreen {
public:
    ScreenChange ChangeFrom(const VideoState& video, BlinkPhase blink, Pointer pointer) const;
    bool Matches(const VideoState& video, BlinkPhase blink, Pointer pointer) const {
        return ChangeFrom(video, blink, pointer).None();
    }
    void Remember(const VideoState& video, BlinkPhase blink, Pointer pointer);
    // After a change of only some rows was rendered: remembers those rows.
    void RememberRows(const VideoState& video, BlinkPhase blink, Pointer pointer, const ScreenChange& change);

private:
    struct Look {
        DisplayMode mode;
        Pointer pointer;
        BlinkPhase blink;
        int cursorColumn = 0;
        int cursorRow = 0;
        CursorLines cursor;
        bool operator==(const Look&) const = default;
    };
    static Look LookOf(const VideoState& video, BlinkPhase blink, Pointer pointer);

    bool valid_ = false;
    Look look_;
    std::vector<std::uint8_t> bytes_;
};

// 640 x 400 pixels.
void RenderText(const TextScreen& screen, const VgaFont& font, BlinkPhase blink, Pointer pointer,
                std::vector<std::uint32_t>& pixels);
// Renders the rows of cells first..last (1-based) again into pixels that
// RenderText filled.
void RenderTextRows(const TextScreen& screen, const VgaFont& font, BlinkPhase blink, Pointer pointer, int first,
                    int last, std::vector<std::uint32_t>& pixels);
// mode.width x mode.height pixels; nothing in text mode.
void RenderGraphics(const VideoState& video, Pointer pointer, std::vector<std::uint32_t>& pixels);
// Renders rows first..last again into pixels that RenderGraphics filled for
// the same mode, the pointer included where it crosses them.
void RenderGraphicsRows(const VideoState& video, Pointer pointer, int first, int last,
                        std::vector<std::uint32_t>& pixels);

}  // namespace vessantor
