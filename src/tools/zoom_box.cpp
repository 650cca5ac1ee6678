#include "tools/zoom_box.hpp"

#include <array>
#include <vector>

#include "graphics/graphics_device.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "tools/screen_overlay.hpp"

namespace vessantor {

namespace {

constexpr std::uint16_t kEscCode = 0x011B;
constexpr std::uint16_t kEnterCode = 0x1C0D;
constexpr std::uint16_t kHomeCode = 0x47E0;
constexpr std::uint16_t kEndCode = 0x4FE0;
constexpr std::uint16_t kPgUpCode = 0x49E0;
constexpr std::uint16_t kPgDnCode = 0x51E0;
constexpr std::uint16_t kF1Code = 0x3B00;
constexpr std::uint8_t kFirstColourStep = 255;
constexpr int kStartInset = 5;
constexpr int kStartPointer = 5;

struct Bounds {
    std::int32_t xmin, ymin, xmax, ymax;
};

// One key of the table: how it moves the corners, and when it may.
struct BoxMove {
    std::uint16_t code;
    std::int32_t dx1, dy1, dx2, dy2;
    bool (*allowed)(const ZoomBox& b, const Bounds& l);
};

std::int32_t Width(const ZoomBox& b) { return b.x2 - b.x1; }
std::int32_t Height(const ZoomBox& b) { return b.y2 - b.y1; }

// Only the grey cursor block counts (character E0h); the same keys on the
// keypad (00h) are not in the table. The Alt combinations have no grey form.
constexpr std::array<BoxMove, 14> kBoxMoves = {{
    {kPgUpCode, 0, 0, -4, -3, [](const ZoomBox& b, const Bounds&) { return Width(b) > 5 && Height(b) > 4; }},
    {kPgDnCode, 0, 0, 4, 3, [](const ZoomBox& b, const Bounds& l) { return b.x2 + 5 < l.xmax && b.y2 + 4 < l.ymax; }},
    {0x84E0, 0, 0, 4, 0, [](const ZoomBox& b, const Bounds& l) { return b.x2 + 4 < l.xmax; }},   // Ctrl+PgUp
    {0x76E0, 0, 0, -4, 0, [](const ZoomBox& b, const Bounds&) { return Width(b) > 5; }},          // Ctrl+PgDn
    {0x9900, 0, 0, 0, 3, [](const ZoomBox& b, const Bounds& l) { return b.y2 + 3 < l.ymax; }},    // Alt+PgUp
    {0xA100, 0, 0, 0, -3, [](const ZoomBox& b, const Bounds&) { return Height(b) > 4; }},         // Alt+PgDn
    {0x48E0, 0, -1, 0, -1, [](const ZoomBox& b, const Bounds& l) { return l.ymin < b.y1; }},      // Up
    {0x50E0, 0, 1, 0, 1, [](const ZoomBox& b, const Bounds& l) { return b.y2 < l.ymax; }},        // Down
    {0x4BE0, -1, 0, -1, 0, [](const ZoomBox& b, const Bounds& l) { return l.xmin < b.x1; }},      // Left
    {0x4DE0, 1, 0, 1, 0, [](const ZoomBox& b, const Bounds& l) { return b.x2 < l.xmax; }},        // Right
    {0x8DE0, 0, -10, 0, -10, [](const ZoomBox& b, const Bounds& l) { return b.y1 - 10 > l.ymin; }},  // Ctrl+Up
    {0x91E0, 0, 10, 0, 10, [](const ZoomBox& b, const Bounds& l) { return b.y2 + 10 < l.ymax; }},    // Ctrl+Down
    {0x73E0, -10, 0, -10, 0, [](const ZoomBox& b, const Bounds& l) { return b.x1 - 10 > l.xmin; }},  // Ctrl+Left
    {0x74E0, 10, 0, 10, 0, [](const ZoomBox& b, const Bounds& l) { return b.x2 + 10 < l.xmax; }},    // Ctrl+Right
}};

const BoxMove* FindMove(std::uint16_t code) {
    for (const BoxMove& move : kBoxMoves)
        if (move.code == code) return &move;
    return nullptr;
}

// The pixels under the four edges, indexed by x (top, bottom) or y (left,
// right), as the line buffers are: x and y 0..1280.
using EdgeBuffer = std::array<PixelColour, kScanLinePixels>;

bool InBuffer(std::int32_t index) { return index >= 0 && index < kScanLinePixels; }

// One selection: the box, the outline's colour and the pixels it covers.
class ZoomSelection {
public:
    ZoomSelection(GraphicsDevice& device, const Bounds& bounds, const GlyphFont* helpFont)
        : device_(device), machine_(device.machine()), bounds_(bounds), mouse_(MousePresent(machine_)),
          helpFont_(helpFont) {}

    ZoomBox Run();

private:
    enum class Edge { Top, Bottom, Left, Right };

    bool HandleKey(std::uint16_t code);
    bool HandleMouse(std::uint16_t& code);
    bool ApplyMove(const BoxMove* move);
    void SetColourStep(std::uint8_t step);
    void DrawBox(const ZoomBox& b);
    void EraseBox(const ZoomBox& b);
    EdgeBuffer& Buffer(Edge edge) { return buffers_[static_cast<std::size_t>(edge)]; }
    template <typename Visit>
    void ForEachOutlinePixel(const ZoomBox& b, Visit visit);

    GraphicsDevice& device_;
    Machine& machine_;
    Bounds bounds_;
    bool mouse_;
    const GlyphFont* helpFont_;
    ZoomBox box_;
    PixelColour colour_;
    std::uint8_t step_ = kFirstColourStep;
    std::int16_t lastX_ = kStartPointer;
    std::int16_t lastY_ = kStartPointer;
    std::array<EdgeBuffer, 4> buffers_{};
};

// The outline's pixels in drawing order: every second pixel of the top and
// bottom edges from x1 + 1, then of the left and right edges from y1 + 1;
// the corners stay untouched, which gives the dotted look.
template <typename Visit>
void ZoomSelection::ForEachOutlinePixel(const ZoomBox& b, Visit visit) {
    for (std::int32_t x = b.x1 + 1; x < b.x2; x += 2) {
        visit(x, b.y1, Edge::Top, x);
        visit(x, b.y2, Edge::Bottom, x);
    }
    for (std::int32_t y = b.y1 + 1; y < b.y2; y += 2) {
        visit(b.x1, y, Edge::Left, y);
        visit(b.x2, y, Edge::Right, y);
    }
}

void ZoomSelection::DrawBox(const ZoomBox& b) {
    // Buffer positions beyond 0..1280 lie off every screen: nothing to keep.
    ForEachOutlinePixel(b, [this](std::int32_t x, std::int32_t y, Edge edge, std::int32_t index) {
        if (!InBuffer(index)) return;
        device_.GetPixel(x, y, Buffer(edge)[static_cast<std::size_t>(index)]);
        device_.PutPixel(x, y, colour_);
    });
}

void ZoomSelection::EraseBox(const ZoomBox& b) {
    // Put back in the reverse order of drawing: where two edges share a
    // pixel (a box one pixel high or wide) the first save, which holds the
    // picture, is the last one written.
    struct Spot {
        std::int32_t x, y;
        Edge edge;
        std::int32_t index;
    };
    std::vector<Spot> spots;
    ForEachOutlinePixel(b, [&spots](std::int32_t x, std::int32_t y, Edge edge, std::int32_t index) {
        if (InBuffer(index)) spots.push_back(Spot{x, y, edge, index});
    });
    for (auto it = spots.rbegin(); it != spots.rend(); ++it)
        device_.PutPixel(it->x, it->y, Buffer(it->edge)[static_cast<std::size_t>(it->index)]);
}

void ZoomSelection::SetColourStep(std::uint8_t step) {
    step_ = step;
    colour_ = PixelColour{step, step, step};
}

bool ZoomSelection::ApplyMove(const BoxMove* move) {
    if (move == nullptr || !move->allowed(box_, bounds_)) return false;
    box_.x1 += move->dx1;
    box_.y1 += move->dy1;
    box_.x2 += move->dx2;
    box_.y2 += move->dy2;
    return true;
}

bool ZoomSelection::HandleKey(std::uint16_t code) {
    switch (code) {
        case kHomeCode:
            SetColourStep(step_ == 255 ? 1 : static_cast<std::uint8_t>(step_ + 1));
            return true;
        case kEndCode:
            SetColourStep(step_ == 0 ? 255 : static_cast<std::uint8_t>(step_ - 1));
            return true;
        default: return ApplyMove(FindMove(code));
    }
}

bool ZoomSelection::HandleMouse(std::uint16_t& code) {
    // The driver's registers are 16-bit; the picture bounds are signed.
    const auto mx = static_cast<std::int16_t>(MouseX(machine_));
    const auto my = static_cast<std::int16_t>(MouseY(machine_));
    const std::uint16_t buttons = MouseButtons(machine_);
    const std::int32_t w = Width(box_);
    const std::int32_t h = Height(box_);
    bool changed = true;
    if (mx != lastX_ || my != lastY_) {
        if (my + h < bounds_.ymax && mx + w < bounds_.xmax) {
            box_ = ZoomBox{mx, my, mx + w, my + h};
        } else {
            changed = false;
        }
    } else {
        switch (buttons) {
            case mouse_button::kLeft: changed = ApplyMove(FindMove(kPgUpCode)); break;
            case mouse_button::kRight: changed = ApplyMove(FindMove(kPgDnCode)); break;
            case mouse_button::kLeft | mouse_button::kRight: code = kEnterCode; break;
            default: changed = false; break;
        }
    }
    lastX_ = mx;
    lastY_ = my;
    return changed;
}

ZoomBox ZoomSelection::Run() {
    const std::uint8_t first = device_.ColourCount() == 256 ? 15 : 255;
    colour_ = PixelColour{first, first, first};
    box_ = ZoomBox{bounds_.xmin + kStartInset, bounds_.ymin + kStartInset, bounds_.xmax - kStartInset,
                   bounds_.ymax - kStartInset};
    ZoomBox shown = box_;
    if (mouse_) {
        MouseSetRange(machine_, bounds_.xmin, bounds_.ymin, bounds_.xmax, bounds_.ymax);
        MouseSetPos(machine_, kStartPointer, kStartPointer);
    }
    DrawBox(box_);

    std::uint16_t code = 0;
    while (code != kEscCode && code != kEnterCode) {
        bool changed = false;
        if (KeyAvailable(machine_)) {
            code = ReadKeyBios(machine_);
            if (code == kF1Code && helpFont_ != nullptr) ShowHelpOverlay(device_, *helpFont_, ZoomBoxHelp());
            changed = HandleKey(code);
        } else if (InputExhausted(machine_)) {
            break;  // nobody at the keyboard or the mouse: as Esc
        }
        if (mouse_ && !changed) changed = HandleMouse(code);
        if (changed) {
            EraseBox(shown);
            DrawBox(box_);
            shown = box_;
            if (mouse_) MouseSetPos(machine_, box_.x1, box_.y1);
        }
    }
    return box_;
}

}  // namespace

std::vector<std::string> ZoomBoxHelp() {
    return {"Zoom box",
            "Cursor keys      move it (Ctrl: by 10)",
            "PgUp, PgDn       smaller, larger",
            "Ctrl+PgUp, PgDn  wider, narrower",
            "Alt+PgUp, PgDn   taller, shorter",
            "Home, End        its colour",
            "Mouse            moves it; the left",
            "                 button shrinks it,",
            "                 the right grows it",
            "Enter, Esc or both buttons: take it"};
}

void SelectZoomBox(GraphicsDevice& device, std::int16_t xmin, std::int16_t ymin, std::int16_t xmax,
                   std::int16_t ymax, ZoomBox& box, const GlyphFont* helpFont) {
    ZoomSelection selection(device, Bounds{xmin, ymin, xmax, ymax}, helpFont);
    box = selection.Run();
}

}  // namespace vessantor
