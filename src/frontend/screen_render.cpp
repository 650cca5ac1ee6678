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

struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The bytes that a picture is made of: the text cells, or the DAC and the
// visible part of the frame buffer.
std::array<Bytes, 2> PictureBytes(const VideoState& video) {
    if (video.mode.kind != DisplayKind::Graphics) return {Bytes{video.text.memory.data(), video.text.memory.size()}};
    const std::size_t pixelBytes = video.mode.bits == 24 ? 3 : video.mode.bits == 8 ? 1 : 2;
    const std::size_t line = std::max<std::size_t>(video.mode.bytesPerLine, video.mode.width * pixelBytes);
    const std::size_t visible = std::min(video.memory.size(), line * video.mode.height);
    return {Bytes{video.dac.rgb.data(), video.dac.rgb.size()}, Bytes{video.memory.data(), visible}};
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

ShownScreen::Look ShownScreen::LookOf(const VideoState& video, BlinkPhase blink, Pointer pointer) {
    Look look;
    look.mode = video.mode;
    if (pointer.shown) look.pointer = pointer;
    if (video.mode.kind == DisplayKind::Graphics) return look;
    const TextScreen& text = video.text;
    // The text pointer is a whole cell.
    look.pointer.x /= 8;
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

bool ShownScreen::Matches(const VideoState& video, BlinkPhase blink, Pointer pointer) const {
    if (!valid_ || !(LookOf(video, blink, pointer) == look_)) return false;
    std::size_t at = 0;
    for (const Bytes& part : PictureBytes(video)) {
        if (at + part.size > bytes_.size()) return false;
        if (part.size != 0 && std::memcmp(bytes_.data() + at, part.data, part.size) != 0) return false;
        at += part.size;
    }
    return at == bytes_.size();
}

void ShownScreen::Remember(const VideoState& video, BlinkPhase blink, Pointer pointer) {
    look_ = LookOf(video, blink, pointer);
    bytes_.clear();
    for (const Bytes& part : PictureBytes(video)) bytes_.insert(bytes_.end(), part.data, part.data + part.size);
    valid_ = true;
}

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
