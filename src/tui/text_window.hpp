#pragma once
// Framed rectangular windows on the text screen. A window keeps the cells it
// covers while it is open and gives them back when it closes, so windows
// opened one over the other must be closed in the reverse order.
//
// All text operations take positions relative to the window's top-left frame
// corner: (0, 0) is that corner, (1, 1) the first cell inside the frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.hpp"

namespace vessantor {

struct BoxStyle {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Frame styles 0 double lines, 1 single lines, 2 double sides with single
// top and bottom, 3 single sides with double top and bottom.
inline constexpr std::array<BoxStyle, 4> kBoxChars{{
    {201, 187, 200, 188, 205, 186},
    {218, 191, 192, 217, 196, 179},
    {214, 183, 211, 189, 196, 186},
    {213, 184, 212, 190, 205, 179},
}};

inline constexpr std::size_t kSaveBufferBytes = 4000;

// What a window is made of. Corners in any order; right is limited to 80 and
// bottom to 25. The shadow falls on the column right of the window and the
// row below it; frameStyle picks a row of kBoxChars.
struct TextWindowSpec {
    int left = 1;
    int top = 1;
    int right = 1;
    int bottom = 1;
    std::uint8_t frameColor = 15;
    std::uint8_t backColor = 0;
    std::string_view title = {};
    bool hasShadow = false;
    std::uint8_t frameStyle = 0;
};

class TextWindow {
public:
    // The window draws on this machine's text screen; it must outlive the window.
    explicit TextWindow(Machine& machine);
    TextWindow(Machine& machine, const TextWindowSpec& spec);
    TextWindow(const TextWindow&) = delete;
    TextWindow& operator=(const TextWindow&) = delete;
    // Releases the save buffer without touching the screen: call Done (or
    // Close) first to give the covered cells back.
    ~TextWindow() = default;

    // Takes the new shape; the window is closed afterwards (an open one gives
    // back what it covered) and nothing is drawn.
    void Init(const TextWindowSpec& spec);
    // Closes the window if it is open.
    void Done();

    void Open();   // frame, blank inside, shadow, title; saves what it covers
    void Close();  // puts back what it covered
    void SetColors(std::uint8_t foreground, std::uint8_t background);
    void Clear();  // blanks the inside in the back colour
    // Nothing happens beyond column innerWidth + 2 or row innerHeight + 2;
    // the text is not clipped to the window.
    void WriteText(int column, int row, std::string_view text, std::uint8_t color);
    void WriteCentered(int row, std::string_view text, std::uint8_t color);
    // "[ text ]" centred into a horizontal frame line; an empty text leaves
    // the line as it is.
    void DrawLabel(int row, std::string_view text, std::uint8_t color);
    void ShowTitle(std::string_view text, std::uint8_t color) { DrawLabel(0, text, color); }
    void ShowFooter(std::string_view text, std::uint8_t color) { DrawLabel(innerHeight_ + 1, text, color); }
    void DrawFrame();
    void SaveUnder();
    void RestoreUnder();

    // The line editor: writes the prompt at (column, row), shows a field of
    // maxLength cells one column after it, starting with `initial`, and edits
    // until Enter or Tab. Returns the text.
    std::string EditField(std::string_view prompt, int column, int row, int maxLength, std::string_view initial);

    Machine& machine() { return machine_; }
    bool isOpen() const { return isOpen_; }

    // What F1 in EditField shows (a key the editor otherwise ignores);
    // nothing when unset.
    std::function<void()> onHelp;
    bool hasShadow() const { return hasShadow_; }
    std::uint8_t innerWidth() const { return innerWidth_; }
    std::uint8_t innerHeight() const { return innerHeight_; }
    std::uint8_t frameStyle() const { return frameStyle_; }
    int left() const { return left_; }
    int right() const { return right_; }
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    std::uint8_t frameColor() const { return frameColor_; }
    std::uint8_t backColor() const { return backColor_; }
    std::uint8_t textColor() const { return textColor_; }
    const std::string& title() const { return title_; }

private:
    const BoxStyle& Box() const { return kBoxChars[frameStyle_ & 3]; }
    void BlankInside();
    void WriteChar(int column, int row, std::uint8_t c, std::uint8_t color);
    // The saved rectangle: the window and, with a shadow, the column to its
    // right and the row below it, as far as they lie on the screen.
    int SavedRight() const;
    int SavedBottom() const;

    Machine& machine_;
    bool isOpen_ = false;
    bool hasShadow_ = false;
    std::uint8_t innerWidth_ = 0;
    std::uint8_t innerHeight_ = 0;
    std::uint8_t frameStyle_ = 0;
    int left_ = 1;
    int right_ = 1;
    int top_ = 1;
    int bottom_ = 1;
    std::uint8_t frameColor_ = 15;
    std::uint8_t backColor_ = 0;
    std::uint8_t textColor_ = 15;
    std::unique_ptr<std::array<std::uint8_t, kSaveBufferBytes>> saveBuffer_;
    std::string title_;
};

}  // namespace vessantor
