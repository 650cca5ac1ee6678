/*
 * Turns the machine's video state into 32-bit host pixels and tracks what was last shown, so that
 * a caller can repaint only the rows that differ. Text is drawn cell by cell through DrawCell,
 * graphics row by row through ConvertRow with the pointer laid on top. ShownScreen compares the
 * current state with its remembered look and bytes in ChangeFrom; Remember or RememberRows then
 * stores the state that was drawn. The functions that render a range of rows need a buffer already
 * at full size, which RenderText and RenderGraphics set up.
 */
#include "frontend/screen_render.hpp"

#include <algorithm>
#include <cstring>

namespace vessantor {

namespace {

constexpr std::uint64_t kTextBlinkHalfMs = 267;    // 16 frames at 60 Hz
constexpr std::uint64_t kCursorBlinkHalfMs = 133;  // 8 frames

// The mouse driver's text pointer: the cell's attribute XOR 77h (screen mask
// FFFFh, cursor mask 7700h), which shows it in reverse video.
constexpr std::uint8_t kPointerAttributeXor = 0x77;

// A small arrow, the graphics pointer: 'X' outline (black), '.' fill (white).
constexpr int kArrowHeight = 11;
// Each string stops at the arrow's right edge, so pixels beyond it keep the picture.
constexpr const char* kArrow[kArrowHeight] = {
    "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X..XXXX", "X.X", "XX", "X",
};

// Column and row count from 0 here, while TextScreen counts from 1.
void DrawCell(const VgaFont& font, int column, int row, std::uint8_t character, std::uint8_t attribute, BlinkPhase blink,
              const CursorLines& cursor, std::vector<std::uint32_t>& pixels) {
    // Bit 7 means blinking, which leaves three bits for the background: 9Eh is blinking colour 14
    // on colour 1. In the off phase the glyph is drawn in the background colour and so vanishes.
    const bool blinking = (attribute & 0x80) != 0;
    const std::uint32_t back = kTextPalette[(attribute >> 4) & 7];
    const std::uint32_t fore = blinking && !blink.textOn ? back : kTextPalette[attribute & 15];
    for (int y = 0; y < kGlyphHeight; ++y) {
        const bool cursorLine = cursor.visible && blink.cursorOn && y >= cursor.first && y <= cursor.last;
        // The cursor is drawn in the cell's foreground colour, over all of it.
        const unsigned bits = cursorLine ? 0xFFu : font.rows[character * kGlyphHeight + y];
        // The cursor takes the attribute's own foreground, not `fore`, so it stays visible while
        // blinking text is in its off phase.
        const std::uint32_t ink = cursorLine ? kTextPalette[attribute & 15] : fore;
        std::uint32_t* out = &pixels[static_cast<std::size_t>((row * kGlyphHeight + y) * kTextPixelWidth + column * kGlyphWidth)];
        for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits >> (7 - x)) & 1u ? ink : back;
    }
}

// A view that owns nothing; it is good only while the VideoState it points into is unchanged in
// size and place.
struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

std::size_t PixelBytesOf(const DisplayMode& mode) { return mode.bits == 24 ? 3 : mode.bits == 8 ? 1 : 2; }

// The frame-buffer bytes of one row of the picture.
std::size_t LineBytes(const DisplayMode& mode) {
    return std::max<std::size_t>(mode.bytesPerLine, mode.width * PixelBytesOf(mode));
}

// The bytes that a picture is made of: the text cells, or the DAC and the
// visible part of the frame buffer.
std::array<Bytes, 2> PictureBytes(const VideoState& video) {
    // The second part stays empty for text, and ChangeFrom and RememberRows rely on that.
    if (video.mode.kind != DisplayKind::Graphics) return {Bytes{video.text.memory.data(), video.text.memory.size()}};
    const std::size_t visible = std::min(video.memory.size(), LineBytes(video.mode) * video.mode.height);
    return {Bytes{video.dac.rgb.data(), video.dac.rgb.size()}, Bytes{video.memory.data(), visible}};
}

// Each component must be 0..255, or it would spill into its neighbour; the top byte is full
// opacity.
std::uint32_t Argb(unsigned red, unsigned green, unsigned blue) {
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// One row of frame-buffer bytes as host pixels; `dac` holds the 256
// colours of the 8-bit modes as host pixels.
void ConvertRow(const std::uint8_t* in, int width, const VideoState& video, const std::array<std::uint32_t, 256>& dac,
                std::uint32_t* out) {
    const std::uint8_t bits = video.mode.bits;
    if (bits == 8) {
        for (int x = 0; x < width; ++x) out[x] = dac[in[x]];
        return;
    }
    const std::size_t size = bits == 24 ? 3 : 2;
    for (int x = 0; x < width; ++x) {
        const Rgb8 c = FramePixelRgb(bits, in + static_cast<std::size_t>(x) * size, video.dac);
        out[x] = Argb(c.red, c.green, c.blue);
    }
}

bool AnyTextBlinks(const TextScreen& screen) {
    for (int row = 1; row <= kTextRows; ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            if ((screen.Attr(column, row) & 0x80) != 0) return true;
        }
    }
    return false;
}

}  // namespace

// Reduces the state to what affects the visible picture, so that equal looks need no redraw.
// Whatever has no visible effect keeps its default value: a hidden pointer's position, the cursor
// phase without a cursor, the text phase without blinking cells.
ShownScreen::Look ShownScreen::LookOf(const VideoState& video, BlinkPhase blink, Pointer pointer) {
    Look look;
    look.mode = video.mode;
    if (pointer.shown) look.pointer = pointer;
    if (video.mode.kind == DisplayKind::Graphics) return look;
    const TextScreen& text = video.text;
    // The text pointer is a whole cell.
    look.pointer.x /= 8;
    // Positions 8 to 15 all become 1, so moving the pointer within a cell is no change.
    look.pointer.y /= 8;
    look.cursor = CursorLinesOf(text);
    if (look.cursor.visible) {
        look.cursorColumn = text.cursorColumn;
        look.cursorRow = text.cursorRow;
        look.blink.cursorOn = blink.cursorOn;
    }
    if (AnyTextBlinks(text)) look.blink.textOn = blink.textOn;
    return look;
}

// Answers with the whole screen, a band of pixel rows, or nothing. The cheap look is compared
// first, then the colours or text cells, and only then the frame buffer row by row.
ScreenChange ShownScreen::ChangeFrom(const VideoState& video, BlinkPhase blink, Pointer pointer) const {
    const ScreenChange whole{true};
    if (!valid_) return whole;
    // The cursor blinking in a field and nothing else: its row of cells.
    Look look = LookOf(video, blink, pointer);
    const bool cursorBlinked = look.blink.cursorOn != look_.blink.cursorOn;
    // Taking over the remembered phase lets the comparison below ignore the cursor's blinking and
    // nothing else.
    look.blink.cursorOn = look_.blink.cursorOn;
    if (!(look == look_)) return whole;
    const std::array<Bytes, 2> parts = PictureBytes(video);
    // Sizes must match before the comparisons, which would otherwise read past the remembered
    // bytes.
    if (parts[0].size + parts[1].size != bytes_.size()) return whole;
    // A changed DAC colour can alter pixels anywhere, so it counts as a change of the whole
    // screen.
    if (parts[0].size != 0 && std::memcmp(bytes_.data(), parts[0].data, parts[0].size) != 0) return whole;
    if (parts[1].size == 0) {
        if (!cursorBlinked) return ScreenChange{};
        // The cursor row counts from 1: row 1 gives pixel rows 0 to kGlyphHeight - 1.
        return ScreenChange{false, (look.cursorRow - 1) * kGlyphHeight, look.cursorRow * kGlyphHeight - 1};
    }
    // Graphics with the same colours: which rows differ.
    const std::uint8_t* shown = bytes_.data() + parts[0].size;
    const std::uint8_t* now = parts[1].data;
    const std::size_t line = LineBytes(video.mode);
    // `line` is not 0 here, because a non-empty visible part needs a non-zero line length.
    const auto rows = static_cast<int>(parts[1].size / line);
    const auto differs = [&](int row) {
        const std::size_t at = static_cast<std::size_t>(row) * line;
        return std::memcmp(shown + at, now + at, line) != 0;
    };
    ScreenChange change;
    // Searching from both ends gives one band: if only rows 10 and 200 differ, it is 10..200.
    change.firstRow = 0;
    while (change.firstRow < rows && !differs(change.firstRow)) ++change.firstRow;
    change.lastRow = rows - 1;
    while (change.lastRow > change.firstRow && !differs(change.lastRow)) --change.lastRow;
    // A last row before the first stands for no change.
    if (change.firstRow >= rows) change.lastRow = change.firstRow - 1;
    return change;
}

// Takes a full copy, in the order of PictureBytes. Until the first call ChangeFrom reports the
// whole screen.
void ShownScreen::Remember(const VideoState& video, BlinkPhase blink, Pointer pointer) {
    look_ = LookOf(video, blink, pointer);
    bytes_.clear();
    for (const Bytes& part : PictureBytes(video)) bytes_.insert(bytes_.end(), part.data, part.data + part.size);
    valid_ = true;
}

// Updates the copy after a partial redraw. Text cells and DAC colours are not copied, since
// ChangeFrom gives a band only when they are equal; a whole change needs Remember. For text the
// second part is empty, so only the look is updated.
void ShownScreen::RememberRows(const VideoState& video, BlinkPhase blink, Pointer pointer, const ScreenChange& change) {
    look_ = LookOf(video, blink, pointer);
    const std::array<Bytes, 2> parts = PictureBytes(video);
    const std::size_t line = LineBytes(video.mode);
    const std::size_t from = static_cast<std::size_t>(std::max(change.firstRow, 0)) * line;
    const std::size_t to = std::min(parts[1].size, static_cast<std::size_t>(change.lastRow + 1) * line);
    if (from >= to || parts[0].size + parts[1].size != bytes_.size()) return;
    std::memcpy(bytes_.data() + parts[0].size + from, parts[1].data + from, to - from);
}

// At 300 ms, 300 / 267 = 1 is odd and text is off, while 300 / 133 = 2 is even and the cursor is
// on.
BlinkPhase BlinkPhaseAt(std::uint64_t milliseconds) {
    BlinkPhase phase;
    phase.textOn = (milliseconds / kTextBlinkHalfMs) % 2 == 0;
    phase.cursorOn = (milliseconds / kCursorBlinkHalfMs) % 2 == 0;
    return phase;
}

CursorLines CursorLinesOf(const TextScreen& screen) {
    CursorLines lines;
    if (screen.cursorHidden || (screen.cursorStart & 0x20) != 0) return lines;
    int first = screen.cursorStart & 0x1F;
    int last = screen.cursorEnd & 0x1F;
    // Both lines below 8 are taken as sizes for an 8-line cell and doubled: 6..7 becomes 13..14.
    if (first < 8 && last < 8) {
        first = first * 2 + 1;
        last = last * 2;
    }
    // Limiting the end before the comparison also hides a cursor that starts below the cell.
    last = std::min(last, kGlyphHeight - 1);
    if (first > last) return lines;
    lines.visible = true;
    lines.first = first;
    lines.last = last;
    return lines;
}

void RenderText(const TextScreen& screen, const VgaFont& font, BlinkPhase blink, Pointer pointer,
                std::vector<std::uint32_t>& pixels) {
    pixels.resize(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight);
    RenderTextRows(screen, font, blink, pointer, 1, kTextRows, pixels);
}

// `first` and `last` are text rows from 1, unlike the pixel rows of a ScreenChange. Cells are
// drawn complete with pointer and cursor, so a row can be painted over its old pixels.
void RenderTextRows(const TextScreen& screen, const VgaFont& font, BlinkPhase blink, Pointer pointer, int first,
                    int last, std::vector<std::uint32_t>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight) return;
    const CursorLines cursor = CursorLinesOf(screen);
    const int pointerColumn = pointer.x / 8 + 1;
    const int pointerRow = pointer.y / 8 + 1;
    for (int row = std::max(first, 1); row <= std::min(last, kTextRows); ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            std::uint8_t attribute = screen.Attr(column, row);
            // 07h becomes 70h; bit 7 is clear in the mask, so a blinking cell goes on blinking.
            if (pointer.shown && column == pointerColumn && row == pointerRow) attribute ^= kPointerAttributeXor;
            const bool cursorHere = column == screen.cursorColumn && row == screen.cursorRow;
            DrawCell(font, column - 1, row - 1, screen.Char(column, row), attribute, blink,
                     cursorHere ? cursor : CursorLines{}, pixels);
        }
    }
}

void RenderGraphics(const VideoState& video, Pointer pointer, std::vector<std::uint32_t>& pixels) {
    if (video.mode.kind != DisplayKind::Graphics) {
        pixels.clear();
        return;
    }
    pixels.resize(std::size_t{video.mode.width} * video.mode.height);
    RenderGraphicsRows(video, pointer, 0, video.mode.height - 1, pixels);
}

// Pixel rows outside first..last stay untouched, and a buffer of the wrong size is left as it is.
void RenderGraphicsRows(const VideoState& video, Pointer pointer, int first, int last,
                        std::vector<std::uint32_t>& pixels) {
    const DisplayMode& mode = video.mode;
    const int width = mode.width;
    const int height = mode.height;
    if (mode.kind != DisplayKind::Graphics || pixels.size() != std::size_t{mode.width} * mode.height) return;
    first = std::max(first, 0);
    last = std::min(last, height - 1);
    std::array<std::uint32_t, 256> dac{};
    for (std::size_t i = 0; i < dac.size(); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const Rgb8 c = FramePixelRgb(8, &index, video.dac);
        dac[i] = Argb(c.red, c.green, c.blue);
    }
    const std::size_t rowBytes = std::size_t{mode.width} * PixelBytesOf(mode);
    for (int y = first; y <= last; ++y) {
        std::uint32_t* out = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        const std::size_t at = static_cast<std::size_t>(y) * mode.bytesPerLine;
        // A row that does not lie wholly within video memory is shown black instead of being read
        // past the end.
        if (at + rowBytes <= video.memory.size()) {
            ConvertRow(video.memory.data() + at, width, video, dac, out);
        } else {
            std::fill(out, out + width, Argb(0, 0, 0));
        }
    }
    if (!pointer.shown) return;
    for (int dy = 0; dy < kArrowHeight; ++dy) {
        const int y = pointer.y + dy;
        // The arrow is cut to the band as well as to the picture, as rows outside the band are not
        // being redrawn.
        if (y < first || y > last) continue;
        for (int dx = 0; kArrow[dy][dx] != '\0'; ++dx) {
            const int x = pointer.x + dx;
            if (x < 0 || x >= width) continue;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                kArrow[dy][dx] == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
}

}  // namespace vessantor
