/*
 * Drives SelectZoomBox with scripted keys and mouse states on an emulated screen, then checks the
 * box it returns and the picture it leaves behind. A StepFeeder hands over one step when the
 * keyboard queue is empty and reports exhausted input after the last, which ends the selection
 * like Esc, so a script needs no closing Enter. The picture tests take a snapshot before the
 * selection and compare it pixel by pixel afterwards, accepting a change only on the dotted
 * outline of the returned box. Other tests cover sizes, limits, outline colour and pointer
 * position.
 */
#include "tools/zoom_box.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/psf_font.hpp"
#include "tools/tools_test_support.hpp"

namespace vessantor {
namespace {

using namespace test;

// Grey cursor keys (character E0h) and the Alt codes of the key table.
constexpr std::uint16_t kHome = 0x47E0, kEnd = 0x4FE0, kPgUp = 0x49E0, kPgDn = 0x51E0;
// The low byte is the character and the high byte the scan code, as Bios() splits them: 0x84E0
// becomes character E0h with scan code 84h. The Alt codes carry character 00h instead.
constexpr std::uint16_t kCtrlPgUp = 0x84E0, kCtrlPgDn = 0x76E0, kAltPgUp = 0x9900, kAltPgDn = 0xA100;
constexpr std::uint16_t kUp = 0x48E0, kDown = 0x50E0, kLeft = 0x4BE0, kRight = 0x4DE0;
constexpr std::uint16_t kCtrlUp = 0x8DE0, kCtrlDown = 0x91E0, kCtrlLeft = 0x73E0, kCtrlRight = 0x74E0;
constexpr std::uint16_t kEnter = 0x1C0D;

// Boxes are compared as text so that a failure prints all four coordinates.
std::string Show(const ZoomBox& b) {
    return "(" + std::to_string(b.x1) + ", " + std::to_string(b.y1) + ", " + std::to_string(b.x2) + ", " +
           std::to_string(b.y2) + ")";
}

void ExpectBox(const ZoomBox& got, const ZoomBox& want, const std::string& label = {}) {
    EXPECT_EQ(Show(got), Show(want)) << label;
}

// A picture in which neighbouring pixels differ in every byte.
PixelColour Pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 7 + y * 3), static_cast<std::uint8_t>(x ^ (y * 5)),
            static_cast<std::uint8_t>(x * y + 11)};
}

void PaintPattern(GraphicsScreen& s) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.device.PutPixel(x, y, Pattern(x, y));
}

// Row by row, so pixel (x, y) is at index y * width + x, the order OutlineMask uses too. The
// colours are read back from the device, so the rounding of a low colour depth is already in both
// snapshots of a comparison.
std::vector<std::uint32_t> Snapshot(GraphicsScreen& s) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) pixels.push_back(Rgb(s.At(x, y)));
    return pixels;
}

// What GetPixel gives back for a colour written in this depth.
std::uint32_t ReadBack(int bits, std::uint8_t step) {
    switch (bits) {
        // In 256 colours a pixel read back carries its palette index in red.
        case 8: return Rgb({step, 0, 0});
        case 15: return Rgb(UnpackRgb15(PackRgb15(step, step, step)));
        case 16: return Rgb(UnpackRgb16(PackRgb16(step, step, step)));
        default: return Rgb({step, step, step});
    }
}

// The dotted outline: every second pixel of each edge, corners left out.
std::vector<bool> OutlineMask(const GraphicsScreen& s, const ZoomBox& b) {
    const int w = s.device.MaxX() + 1;
    const int h = s.device.MaxY() + 1;
    std::vector<bool> mask(static_cast<std::size_t>(w * h));
    // A box from out-of-range bounds may lie partly or wholly off the screen; such points are
    // dropped, as no pixel can show them.
    auto mark = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && y >= 0 && x < w && y < h) mask[static_cast<std::size_t>(y * w + x)] = true;
    };
    // For the box (5, 5, 314, 194) the top and bottom edges give x 6, 8, up to 312, and the sides
    // y 6, 8, up to 192. The 64-bit counters can step past a far edge without overflow.
    for (std::int64_t x = b.x1 + 1; x < b.x2; x += 2) mark(x, b.y1), mark(x, b.y2);
    for (std::int64_t y = b.y1 + 1; y < b.y2; y += 2) mark(b.x1, y), mark(b.x2, y);
    return mask;
}

// The picture as it was, but for the outline of `box` in the outline colour.
void ExpectPictureWithOutline(GraphicsScreen& s, const std::vector<std::uint32_t>& before, const ZoomBox& box,
                              std::uint32_t outline) {
    const std::vector<bool> mask = OutlineMask(s, box);
    const std::vector<std::uint32_t> after = Snapshot(s);
    int damaged = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::uint32_t want = mask[i] ? outline : before[i];
        // The counter goes up for each wrong pixel, but only the first five are reported singly; a
        // misplaced outline would otherwise flood the log.
        if (after[i] != want && ++damaged <= 5)
            ADD_FAILURE() << "pixel (" << i % s.Width() << ", " << i / s.Width() << ") is " << std::hex << after[i]
                          << ", not " << want;
    }
    EXPECT_EQ(damaged, 0);
}

// Runs one selection with a feeder that lives only as long as the call. It detaches from the
// machine on return, while screen and mouse state stay behind for the caller to check. The box
// starts at -1 in all fields, so a selection that did not write it would show.
ZoomBox Select(GraphicsScreen& s, int xmin, int ymin, int xmax, int ymax, std::vector<InputStep> steps) {
    StepFeeder feeder(s.machine, std::move(steps));
    ZoomBox box{-1, -1, -1, -1};
    SelectZoomBox(s.device, static_cast<std::int16_t>(xmin), static_cast<std::int16_t>(ymin),
                  static_cast<std::int16_t>(xmax), static_cast<std::int16_t>(ymax), box);
    return box;
}

// The parameter is the colour depth in bits per pixel.
class OutlineInEveryDepth : public ::testing::TestWithParam<int> {};

// Moves, resizes and recolourings leave the picture intact pixel by pixel;
// only the final outline stays. 640 x 480 puts the edges across bank
// boundaries, in true colour also straddling pixels.
TEST_P(OutlineInEveryDepth, PicturesKeepEveryPixelButTheFinalOutline) {
    const int bits = GetParam();
    GraphicsScreen s(640, 480, static_cast<std::uint8_t>(bits));
    PaintPattern(s);
    const std::vector<std::uint32_t> before = Snapshot(s);
    // From (5, 5, 634, 474), three Rights and two Downs give (8, 7, 637, 476), and four PgUps of 4
    // x 3 give (8, 7, 621, 464). Ctrl+Right adds 10 to both x values, Ctrl+PgUp widens by 4,
    // Alt+PgDn shortens by 3, and Left ends at (17, 7, 634, 461). The End on the way steps the
    // outline colour from 255 to 254.
    const std::vector<InputStep> keys = {Bios(kRight), Bios(kRight), Bios(kRight), Bios(kDown),     Bios(kDown),
                                         Bios(kPgUp),  Bios(kPgUp),  Bios(kPgUp),  Bios(kPgUp),     Bios(kCtrlRight),
                                         Bios(kEnd),   Bios(kCtrlPgUp), Bios(kAltPgDn), Bios(kLeft), Bios(kEnter)};
    const ZoomBox box = Select(s, 0, 0, 639, 479, keys);
    ExpectBox(box, {17, 7, 634, 461});
    ExpectPictureWithOutline(s, before, box, ReadBack(bits, 254));
}

// F1 shows the keys over the picture until the next key, which does
// nothing else (the Right below moves no box); every pixel comes back.
TEST_P(OutlineInEveryDepth, HelpOnF1LeavesThePictureAndTheBoxAsTheyWere) {
    std::string error;
    const std::optional<GlyphFont> font = LoadCodePage437Font8x8(error);
    if (!font) GTEST_SKIP() << error;
    const int bits = GetParam();
    GraphicsScreen s(640, 480, static_cast<std::uint8_t>(bits));
    PaintPattern(s);
    const std::vector<std::uint32_t> before = Snapshot(s);
    // If the Right that closes the help were also passed on, the box would come back as (6, 5,
    // 635, 474).
    StepFeeder feeder(s.machine, {Bios(0x3B00), Bios(kRight), Bios(kEnter)});
    ZoomBox box;
    SelectZoomBox(s.device, 0, 0, 639, 479, box, &*font);
    ExpectBox(box, {5, 5, 634, 474});
    ExpectPictureWithOutline(s, before, box, ReadBack(bits, bits == 8 ? 15 : 255));
    // The help must also release the screen area it covered, not just restore the pixels.
    EXPECT_EQ(s.device.CoveredAreas(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, OutlineInEveryDepth, ::testing::Values(8, 15, 16, 24),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

struct KeyCase {
    const char* name;
    int xmin, ymin, xmax, ymax;
    std::vector<InputStep> keys;
    ZoomBox want;
};

TEST(ZoomBoxKeys, EachKeyMovesWithinItsLimits) {
    // Expands pairs of key code and count into single strokes, in order.
    const auto keys = [](std::initializer_list<std::pair<std::uint16_t, int>> presses) {
        std::vector<InputStep> steps;
        for (const auto& [code, times] : presses) steps = Then(steps, Repeat(Bios(code), times));
        return steps;
    };
    // The first box keeps a margin of 5 to each bound. Arrow keys move by 1 and may touch a bound.
    // Ctrl moves go by 10 and are refused whole, not shortened: after five PgUps y2 is 179, one
    // Ctrl+Down makes it 189, and a second would touch 199. PgUp takes 4 off the width and 3 off
    // the height, while the Ctrl and Alt variants change one of the two. Shrinking is judged on
    // the size before the step, so 6 x 5 may still become 2 x 2.
    const std::vector<KeyCase> cases = {
        {"first box", 0, 0, 319, 199, {}, {5, 5, 314, 194}},
        {"first box inside offset bounds", 20, 30, 300, 150, {}, {25, 35, 295, 145}},
        {"Up stops at ymin", 0, 0, 319, 199, keys({{kUp, 6}}), {5, 0, 314, 189}},
        {"Down stops at ymax", 0, 0, 319, 199, keys({{kDown, 6}}), {5, 10, 314, 199}},
        {"Left stops at xmin", 0, 0, 319, 199, keys({{kLeft, 6}}), {0, 5, 309, 194}},
        {"Right stops at xmax", 0, 0, 319, 199, keys({{kRight, 6}}), {10, 5, 319, 194}},
        {"PgUp shrinks, same shape", 0, 0, 319, 199, keys({{kPgUp, 2}}), {5, 5, 306, 188}},
        {"PgDn refused at the edge", 0, 0, 319, 199, keys({{kPgDn, 1}}), {5, 5, 314, 194}},
        {"PgDn grows back", 0, 0, 319, 199, keys({{kPgUp, 1}, {kPgDn, 2}}), {5, 5, 314, 194}},
        {"PgUp refused at width 5", 0, 0, 15, 60, keys({{kPgUp, 1}}), {5, 5, 10, 55}},
        {"PgUp refused at height 4", 0, 0, 60, 14, keys({{kPgUp, 1}}), {5, 5, 55, 9}},
        {"PgUp allowed at 6 x 5", 0, 0, 16, 15, keys({{kPgUp, 1}}), {5, 5, 7, 7}},
        {"Ctrl+PgUp wider once", 0, 0, 319, 199, keys({{kCtrlPgUp, 2}}), {5, 5, 318, 194}},
        {"Ctrl+PgDn narrower down to width 5", 0, 0, 23, 60, keys({{kCtrlPgDn, 3}}), {5, 5, 10, 55}},
        {"Alt+PgUp taller once", 0, 0, 319, 199, keys({{kAltPgUp, 2}}), {5, 5, 314, 197}},
        {"Alt+PgDn shorter down to height 4", 0, 0, 60, 20, keys({{kAltPgDn, 3}}), {5, 5, 55, 9}},
        {"Ctrl+Down, then refused", 0, 0, 319, 199, keys({{kPgUp, 5}, {kCtrlDown, 2}}), {5, 15, 294, 189}},
        {"Ctrl+Up refused where y1 - 10 reaches ymin", 0, 0, 319, 199, keys({{kPgUp, 5}, {kDown, 5}, {kCtrlUp, 1}}),
         {5, 10, 294, 184}},
        {"Ctrl+Up", 0, 0, 319, 199, keys({{kPgUp, 5}, {kCtrlDown, 1}, {kDown, 1}, {kCtrlUp, 2}}), {5, 6, 294, 180}},
        {"Ctrl+Right, then refused", 0, 0, 319, 199, keys({{kPgUp, 3}, {kCtrlRight, 2}}), {15, 5, 312, 185}},
        {"Ctrl+Left back, then refused", 0, 0, 319, 199, keys({{kPgUp, 3}, {kCtrlRight, 1}, {kCtrlLeft, 2}}),
         {5, 5, 302, 185}},
        {"keypad keys (character 00h) do nothing", 0, 0, 319, 199,
         {Stroke(0, 0x48), Stroke(0, 0x4B), Stroke(0, 0x49), Stroke(0, 0x51), Stroke(0, 0x8D), Char('+')},
         {5, 5, 314, 194}},
        {"Enter ends the selection", 0, 0, 319, 199, {Bios(kRight), Bios(kEnter), Bios(kRight)}, {6, 5, 315, 194}},
        {"Esc ends the selection", 0, 0, 319, 199, {Bios(kRight), Stroke(27, 1), Bios(kRight)}, {6, 5, 315, 194}},
    };
    for (const KeyCase& c : cases) {
        // A new machine for each case, so no key, outline or pointer position carries over.
        GraphicsScreen s(320, 200, 8);
        ExpectBox(Select(s, c.xmin, c.ymin, c.xmax, c.ymax, c.keys), c.want, c.name);
    }
}

TEST(ZoomBoxKeys, HomeAndEndStepTheOutlineColour) {
    struct ColourCase {
        int bits;
        std::vector<InputStep> keys;
        std::uint8_t step;
    };
    // In 256 colours the first outline is index 15, yet stepping starts from 255 as in the other
    // depths: End gives 254, not 14. Home skips 0 when it leaves 255, whereas End passes through
    // it: Home, End, End runs 1, 0, 255.
    const std::vector<ColourCase> cases = {
        {8, {}, 15},                                       // index 15 in 256 colours
        {24, {}, 255},                                     // white in the others
        {8, {Bios(kHome)}, 1},                             // Home from 255 starts at 1
        {8, {Bios(kEnd)}, 254},
        {8, {Bios(kHome), Bios(kHome), Bios(kHome)}, 3},
        {16, {Bios(kHome), Bios(kEnd), Bios(kEnd)}, 255},  // End from 0 wraps to 255
        {15, {Bios(kEnd), Bios(kEnd)}, 253},
    };
    for (const ColourCase& c : cases) {
        GraphicsScreen s(320, 200, static_cast<std::uint8_t>(c.bits));
        const ZoomBox box = Select(s, 0, 0, 319, 199, c.keys);
        EXPECT_EQ(Rgb(s.At(box.x1 + 1, box.y1)), ReadBack(c.bits, c.step)) << c.bits << " bits, " << c.keys.size();
        EXPECT_EQ(Rgb(s.At(box.x1, box.y1 + 1)), ReadBack(c.bits, c.step));
        // No picture was painted here, so a pixel the outline leaves out still reads 0.
        EXPECT_EQ(Rgb(s.At(box.x1, box.y1)), 0u);  // the corner stays
        EXPECT_EQ(Rgb(s.At(box.x1 + 2, box.y1)), 0u);  // and every second pixel
    }
}

TEST(ZoomBoxMouse, MovingPlacesTheCornerAtThePointerUnlessTheBoxWouldReachTheEdge) {
    GraphicsScreen s(320, 200, 8, true);
    // 20 PgUp: (5, 5, 234, 134), 229 x 129. The pointer then carries the box
    // along, but not to x 90 or y 70, where x2 or y2 would reach the edge.
    const std::vector<InputStep> steps =
        Then(Repeat(Bios(kPgUp), 20), {MouseAt(50, 60), MouseAt(90, 60), MouseAt(50, 70), MouseAt(40, 65)});
    // The last position is accepted because 40 + 229 = 269 and 65 + 129 = 194 both stay short of
    // the bounds.
    ExpectBox(Select(s, 0, 0, 319, 199, steps), {40, 65, 269, 194});
    const MouseState& mouse = s.machine.input.mouse;
    EXPECT_EQ(mouse.x, 40);  // put back on the corner after each change
    EXPECT_EQ(mouse.y, 65);
    EXPECT_EQ(mouse.xMin, 0);  // the pointer is kept to the picture
    EXPECT_EQ(mouse.xMax, 319);
    EXPECT_EQ(mouse.yMax, 199);
}

TEST(ZoomBoxMouse, KeyMovesTakeThePointerAlong) {
    GraphicsScreen s(320, 200, 8, true);
    // PgUp leaves the top left corner at (5, 5); Right and Down then take it, and the pointer, to
    // (6, 6).
    ExpectBox(Select(s, 0, 0, 319, 199, {Bios(kPgUp), Bios(kRight), Bios(kDown)}), {6, 6, 311, 192});
    EXPECT_EQ(s.machine.input.mouse.x, 6);
    EXPECT_EQ(s.machine.input.mouse.y, 6);
}

TEST(ZoomBoxMouse, ButtonsWithoutMovingResizeOncePerPassOrEnd) {
    struct ButtonCase {
        const char* name;
        std::vector<InputStep> steps;
        ZoomBox want;
        std::size_t unused;  // steps left when the selection ended
    };
    // Hold keeps the pointer where it is, so only the buttons can act. Ten passes with the left
    // button take 40 off x2 and 30 off y2, giving 274 and 164. In the long run the height is 6
    // after 61 shrinks, still enough for one more.
    const std::vector<ButtonCase> cases = {
        {"left shrinks once a pass", Repeat(Hold(mouse_button::kLeft), 10), {5, 5, 274, 164}, 0},
        // 62 shrinks bring the height to 3, below the PgUp limit.
        {"left stops at the PgUp limit", Repeat(Hold(mouse_button::kLeft), 100), {5, 5, 66, 8}, 0},
        {"right grows to the PgDn limit", Then(Repeat(Bios(kPgUp), 3), Repeat(Hold(mouse_button::kRight), 10)),
         {5, 5, 314, 194}, 0},
        {"middle does nothing", Repeat(Hold(mouse_button::kMiddle), 3), {5, 5, 314, 194}, 0},
        {"left and middle do nothing", Repeat(Hold(mouse_button::kLeft | mouse_button::kMiddle), 3), {5, 5, 314, 194}, 0},
        {"both end it like Enter", {Hold(mouse_button::kLeft | mouse_button::kRight), Bios(kRight)}, {5, 5, 314, 194}, 1},
    };
    for (const ButtonCase& c : cases) {
        GraphicsScreen s(320, 200, 8, true);
        // The feeder is made here and not through Select because its count of unused steps is read
        // after the selection.
        StepFeeder feeder(s.machine, c.steps);
        ZoomBox box;
        SelectZoomBox(s.device, 0, 0, 319, 199, box);
        ExpectBox(box, c.want, c.name);
        EXPECT_EQ(feeder.Remaining(), c.unused) << c.name;
    }
}

TEST(ZoomBoxMouse, WithoutAMouseThePointerIsLeftAlone) {
    GraphicsScreen s(320, 200, 8, false);
    // Without a mouse neither the position nor the left button may act, though each would change
    // the box on a machine that has one; only the Right counts.
    ExpectBox(Select(s, 0, 0, 319, 199, {MouseAt(50, 60, mouse_button::kLeft), Bios(kRight)}), {6, 5, 315, 194});
}

// Bounds that do not fit the screen (from a foreign parameter file, or a
// picture smaller than the box's margins): nothing is written outside the
// screen or a save buffer, and the picture comes back intact.
TEST(ZoomBoxBadBounds, NothingOutsideTheScreenAndThePictureSurvives) {
    struct BoundsCase {
        const char* name;
        int xmin, ymin, xmax, ymax;
    };
    const std::vector<BoundsCase> cases = {
        {"largest", -32768, -32768, 32767, 32767},
        {"negative", -500, -400, -20, -30},
        {"inverted", 300, 150, 10, 20},
        {"past the edges", 0, 0, 400, 300},
        {"across the left and top", -100, -50, 200, 120},
        {"one row high", 0, 0, 100, 10},
        {"one column wide", 0, 0, 10, 100},
        {"far right and below", 1200, 1000, 1500, 1400},
    };
    // The script mixes moves, resizes and mouse input but has no Home or End, so the outline must
    // still be in its first colour, index 15.
    const std::vector<InputStep> steps = {Bios(kRight), Bios(kDown), Bios(kPgDn), Bios(kCtrlRight), Bios(kLeft),
                                          Bios(kUp), Bios(kCtrlPgUp), Bios(kAltPgUp), MouseAt(30, 40),
                                          Hold(mouse_button::kRight), Bios(kRight), Bios(kCtrlDown)};
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsScreen s(320, 200, 8, true);
        PaintPattern(s);
        const std::vector<std::uint32_t> before = Snapshot(s);
        // The box is not compared with fixed numbers; whatever comes back decides where the
        // outline is expected.
        const ZoomBox box = Select(s, c.xmin, c.ymin, c.xmax, c.ymax, steps);
        ExpectPictureWithOutline(s, before, box, ReadBack(8, 15));
        const ZeroedBytes& memory = s.machine.video.memory;
        // At 8 bits the visible picture takes the first 320 * 200 = 64000 bytes. The pattern was
        // painted within them, so a nonzero byte beyond would come from the selection.
        EXPECT_TRUE(std::all_of(memory.begin() + 320 * 200, memory.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

}  // namespace
}  // namespace vessantor
