#include "frontend/screen_render.hpp"

#include <algorithm>

namespace vessantor {

namespace {

constexpr std::uint64_t kTextBlinkHalfMs = 267;    // 16 frames at 60 Hz
constexpr std::uint64_t kCursorBlinkHalfMs = 133;  // 8 frames

// The mouse driver's text pointer: the cell's attribute XOR 77h (screen mask
// FFFFh, cursor mask 7700h), which shows it in reverse video.
constexpr std::uint8_t kPointerAttributeXor = 0x77;

// A small arrow, the graphics pointer: 'X' outline (black), '.' fill (white).
constexpr int kArrowHeight = 11;
constexpr const char* kArrow[kArrowHeight] = {
    "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X..XXXX", "X.X", "XX", "X",
};

void DrawCell(const VgaFont& font, int column, int row, std::uint8_t character, std::uint8_t attribute, BlinkPhase blink,
              const CursorLines& cursor, std::vector<std::uint32_t>& pixels) {
    const bool blinking = (attribute & 0x80) != 0;
    const std::uint32_t back = kTextPalette[(attribute >> 4) & 7];
    const std::uint32_t fore = blinking && !blink.textOn ? back : kTextPalette[attribute & 15];
    for (int y = 0; y < kGlyphHeight; ++y) {
        const bool cursorLine = cursor.visible && blink.cursorOn && y >= cursor.first && y <= cursor.last;
        std::uint32_t* out = &pixels[static_cast<std::size_t>((row * kGlyphHeight + y) * kTextPixelWidth + column * kGlyphWidth)];
        for (int x = 0; x < kGlyphWidth; ++x) {
            // The cursor is drawn in the cell's foreground colour.
            out[x] = cursorLine || font.Pixel(character, x, y) ? (cursorLine ? kTextPalette[attribute & 15] : fore) : back;
        }
    }
}

}  // namespace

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
    if (first < 8 && last < 8) {
        first = first * 2 + 1;
        last = last * 2;
    }
    last = std::min(last, kGlyphHeight - 1);
    if (first > last) return lines;
    lines.visible = true;
    lines.first = first;
    lines.last = last;
    return lines;
}

void RenderText(const TextScreen& screen, const VgaFont& font, BlinkPhase blink, Pointer pointer,
                std::vector<std::uint32_t>& pixels) {
    pixels.assign(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight, 0);
    const CursorLines cursor = CursorLinesOf(screen);
    const int pointerColumn = pointer.x / 8 + 1;
    const int pointerRow = pointer.y / 8 + 1;
    for (int row = 1; row <= kTextRows; ++row) {
        for (int column = 1; column <= kTextColumns; ++column) {
            std::uint8_t attribute = screen.Attr(column, row);
            if (pointer.shown && column == pointerColumn && row == pointerRow) attribute ^= kPointerAttributeXor;
            const bool cursorHere = column == screen.cursorColumn && row == screen.cursorRow;
            DrawCell(font, column - 1, row - 1, screen.Char(column, row), attribute, blink,
                     cursorHere ? cursor : CursorLines{}, pixels);
        }
    }
}

void RenderGraphics(const VideoState& video, Pointer pointer, std::vector<std::uint32_t>& pixels) {
    const std::vector<std::uint8_t> rgb = VisibleRgb24(video);
    const int width = video.mode.width;
    const int height = video.mode.height;
    pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    }
    if (!pointer.shown || pixels.empty()) return;
    for (int dy = 0; dy < kArrowHeight; ++dy) {
        for (int dx = 0; kArrow[dy][dx] != '\0'; ++dx) {
            const int x = pointer.x + dx;
            const int y = pointer.y + dy;
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                kArrow[dy][dx] == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
}

}  // namespace vessantor
