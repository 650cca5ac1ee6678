/*
 * Draws framed windows over the text screen and gives the covered cells back. Init puts the
 * corners in order and derives the inner size, Open saves the covered rectangle before it draws,
 * and Close copies it back and drops the buffer. The drawing helpers go through WriteText, which
 * turns window positions into screen cells and hides the mouse pointer around the write. WriteText
 * sets only the foreground; the background comes from the machine's shared attribute, so SetColors
 * must run first where it matters.
 */
#include "tui/text_window.hpp"

#include <algorithm>
#include <utility>

#include "platform/mouse.hpp"
#include "tui/text_output.hpp"

namespace vessantor {

namespace {

// Cell (column, row) of the screen-sized save buffer, column first.
std::size_t SaveIndex(int column, int row) { return static_cast<std::size_t>((column - 1) * 50 + (row - 1) * 2); }

}  // namespace

TextWindow::TextWindow(Machine& machine) : machine_(machine) {}

TextWindow::TextWindow(Machine& machine, const TextWindowSpec& spec) : machine_(machine) { Init(spec); }

void TextWindow::Init(const TextWindowSpec& spec) {
    // Closing comes first because RestoreUnder works from the old corners and shadow flag; with
    // the new ones it would put back the wrong rectangle.
    if (isOpen_) Close();
    title_ = std::string(spec.title.substr(0, 80));
    int left = spec.left, top = spec.top, right = spec.right, bottom = spec.bottom;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Corners are pulled onto the screen and a window is at least 3 x 3
    // cells, so that its frame lies inside the rectangle it saves and
    // restores (the program's own windows all are).
    right_ = std::clamp(right, 3, kTextColumns);
    bottom_ = std::clamp(bottom, 3, kTextRows);
    // Depends on right_ being set already. As right_ is at least 3, the upper limit here is at
    // least 1. Example: left and right both 80 give right_ 80, left_ 78 and an inner width of 1.
    left_ = std::clamp(left, 1, right_ - 2);
    top_ = std::clamp(top, 1, bottom_ - 2);
    innerWidth_ = static_cast<std::uint8_t>(right_ - left_ - 1);
    innerHeight_ = static_cast<std::uint8_t>(bottom_ - top_ - 1);
    frameColor_ = spec.frameColor;
    backColor_ = spec.backColor;
    textColor_ = 15;
    isOpen_ = false;
    hasShadow_ = spec.hasShadow;
    // The mask keeps the style inside the four rows of kBoxChars: 5 becomes 1.
    frameStyle_ = static_cast<std::uint8_t>(spec.frameStyle & 3);
}

void TextWindow::Done() { Close(); }

void TextWindow::Open() {
    if (isOpen_) return;
    HidePointer(machine_);
    saveBuffer_ = std::make_unique<std::array<std::uint8_t, kSaveBufferBytes>>();
    // Needs the buffer allocated above, since SaveUnder does nothing without one, and must run
    // before DrawFrame or it would save the new frame instead of the covered cells.
    SaveUnder();
    DrawFrame();
    ShowTitle(title_, frameColor_);
    isOpen_ = true;
    ShowPointer(machine_);
}

void TextWindow::Close() {
    if (!isOpen_) return;
    HidePointer(machine_);
    // Has to precede the reset, because RestoreUnder returns at once when the buffer is gone.
    RestoreUnder();
    saveBuffer_.reset();
    isOpen_ = false;
    ShowPointer(machine_);
}

void TextWindow::SetColors(std::uint8_t foreground, std::uint8_t background) {
    SetForeground(machine_, foreground);
    SetBackground(machine_, background);
}

void TextWindow::BlankInside() {
    // The colour passed is only the foreground, which does not show on blanks; callers choose the
    // background through SetColors beforehand.
    for (int r = 1; r <= innerHeight_; ++r) WriteText(1, r, Blanks(innerWidth_), backColor_);
}

void TextWindow::Clear() {
    SetColors(frameColor_, backColor_);
    BlankInside();
}

void TextWindow::WriteText(int column, int row, std::string_view text, std::uint8_t color) {
    // innerWidth_ + 1 is the right frame column and + 2 the shadow column beside it. Only the
    // start is tested; PutText handles the screen edges.
    if (column > innerWidth_ + 2 || row > innerHeight_ + 2) return;
    if (column < 0 || row < 0) return;
    HidePointer(machine_);
    SetForeground(machine_, color);
    PutText(machine_, left_ + column, top_ + row, text);
    ShowPointer(machine_);
}

void TextWindow::WriteChar(int column, int row, std::uint8_t c, std::uint8_t color) {
    const char ch = static_cast<char>(c);
    WriteText(column, row, std::string_view(&ch, 1), color);
}

void TextWindow::WriteCentered(int row, std::string_view text, std::uint8_t color) {
    text = text.substr(0, std::min<std::size_t>(text.size(), 80));
    // Kept as a byte: a text wider than the window wraps to a column far
    // beyond it, and WriteText drops it.
    const auto column = static_cast<std::uint8_t>((right_ - left_) / 2 - static_cast<int>(text.size()) / 2);
    // Example: left 10, right 50 and 4 characters give 20 - 2 = 18. With 50 characters it is 20 -
    // 25 = -5, kept as 251, which is past the limit of 41.
    WriteText(column, row, text, color);
}

void TextWindow::DrawLabel(int row, std::string_view text, std::uint8_t color) {
    if (text.empty()) return;
    SetColors(frameColor_, backColor_);
    // The line is redrawn before the label, so a shorter label leaves nothing of a longer one
    // behind.
    for (int c = 1; c <= innerWidth_; ++c) WriteChar(c, row, Box().horizontal, frameColor_);
    SetColors(color, backColor_);
    std::string label = "[ ";
    label += text;
    label += " ]";
    WriteCentered(row, label, color);
}

void TextWindow::DrawFrame() {
    const BoxStyle& box = Box();
    const int lastColumn = innerWidth_ + 1;
    const int lastRow = innerHeight_ + 1;
    SetColors(frameColor_, backColor_);
    BlankInside();
    WriteChar(0, 0, box.topLeft, frameColor_);
    WriteChar(lastColumn, 0, box.topRight, frameColor_);
    for (int c = 1; c <= innerWidth_; ++c) {
        WriteChar(c, 0, box.horizontal, frameColor_);
        WriteChar(c, lastRow, box.horizontal, frameColor_);
    }
    WriteChar(0, lastRow, box.bottomLeft, frameColor_);
    WriteChar(lastColumn, lastRow, box.bottomRight, frameColor_);
    for (int r = 1; r <= innerHeight_; ++r) {
        WriteChar(0, r, box.vertical, frameColor_);
        WriteChar(lastColumn, r, box.vertical, frameColor_);
    }
    if (hasShadow_) {
        if (bottom_ < kTextRows) DrawShadow(machine_, left_ + 1, bottom_ + 1, right_, bottom_ + 1);
        // This column reaches down to bottom_ + 1 and so covers the corner cell that the row above
        // it stops short of. With the window on the last screen row, DrawShadow skips the part
        // below the screen.
        if (right_ < kTextColumns) DrawShadow(machine_, right_ + 1, top_ + 1, right_ + 1, bottom_ + 1);
    }
    // The shadow leaves dark grey on black in the shared attribute, so the window's own colours
    // are set again for what follows.
    SetColors(textColor_, backColor_);
}

int TextWindow::SavedRight() const { return hasShadow_ ? std::min(right_ + 1, kTextColumns) : right_; }
int TextWindow::SavedBottom() const { return hasShadow_ ? std::min(bottom_ + 1, kTextRows) : bottom_; }

void TextWindow::SaveUnder() {
    if (!saveBuffer_) return;
    const TextScreen& screen = machine_.video.text;
    for (int column = left_; column <= SavedRight(); ++column) {
        for (int row = top_; row <= SavedBottom(); ++row) {
            (*saveBuffer_)[SaveIndex(column, row)] = screen.Char(column, row);
            (*saveBuffer_)[SaveIndex(column, row) + 1] = screen.Attr(column, row);
        }
    }
}

void TextWindow::RestoreUnder() {
    // The cells are written directly, not through PutText, so each gets its own old attribute and
    // neither the shared attribute nor the cursor moves. The bounds must be those of SaveUnder,
    // which holds as long as corners and shadow flag stay unchanged while the window is open.
    if (!saveBuffer_) return;
    TextScreen& screen = machine_.video.text;
    for (int column = left_; column <= SavedRight(); ++column) {
        for (int row = top_; row <= SavedBottom(); ++row) {
            screen.Char(column, row) = (*saveBuffer_)[SaveIndex(column, row)];
            screen.Attr(column, row) = (*saveBuffer_)[SaveIndex(column, row) + 1];
        }
    }
}

}  // namespace vessantor
