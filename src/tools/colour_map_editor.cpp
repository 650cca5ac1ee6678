/*
 * Edits the 256 DAC colours live on a graphics screen. Run draws one square per colour index, then
 * loops over keys: HandleKey changes the DAC at once for a load, a ramp or random bands, while a
 * colour step or a move only sets pending_, and FinishAction then writes the selected entry to the
 * DAC or reads it back and shows the numbers. The squares are drawn once, as their pixels hold
 * indices and follow each DAC change by themselves. Without a font the texts are skipped and the
 * keys still work.
 */
#include "tools/colour_map_editor.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>

#include "graphics/frame_text.hpp"
#include "graphics/graphics_device.hpp"
#include "host/psf_font.hpp"
#include "host/utf8.hpp"
#include "platform/clock.hpp"
#include "platform/dos.hpp"
#include "platform/keyboard.hpp"
#include "tools/palette_file.hpp"
#include "tools/screen_overlay.hpp"

namespace vessantor {

namespace {

// The grid counts in cells of 11 pixels from 0: column 13 starts at x = 143, column 28 ends at 28
// * 11 + 10 = 318, and row 15 ends at y = 175, which fits 320 x 200 and leaves the bottom for the
// values.
constexpr int kFirstColumn = 13;
constexpr int kLastColumn = 28;
constexpr int kLastRow = 15;
constexpr int kCellPitch = 11;   // a 9 x 9 square and its frame
constexpr int kSquareSize = 9;
constexpr std::uint8_t kBackground = 0;
constexpr std::uint8_t kFrameColour = 7;
constexpr std::uint8_t kFrameGrey = 42;
constexpr std::uint8_t kLargestDacValue = 63;
constexpr int kValuesRow = 24;

struct Label {
    int column, row;
    std::string_view text;
};

constexpr std::array<Label, 12> kLabels = {{
    {1, 1, "ESC = END"},
    {1, 3, "L = LOAD"},
    {1, 5, "S = SAVE"},
    {1, 7, "UPDATE COLORS"},
    {1, 9, "R = RED"},
    {1, 11, "G = GREEN"},
    {1, 13, "B = BLUE"},
    {1, 15, "1..7 = PAL"},
    {1, 17, "8 = RANDOM"},
    {1, 19, "MOVE IT WITH"},
    {1, 21, "CURSOR KEYS"},
    {1, kValuesRow, "COLOR:     RED:    GREEN:    BLUE:"},
}};

// The value fields of the bottom row: where each number goes and how much
// is blanked before it is written.
struct ValueField {
    int column;
    std::string_view blank;
};
// Columns follow the bottom label: its RED: starts at column 12 and GREEN: at 20, so red's three
// digits stand in 17 to 19. Moving a word there means moving the field here.
constexpr ValueField kIndexField{8, "   "};
constexpr ValueField kRedField{17, "  "};
constexpr ValueField kGreenField{27, "  "};
constexpr ValueField kBlueField{37, "  "};

// Keys 1 to 7: colour i gets (i div red, i div green, i div blue).
struct Divisors {
    // Divisors are whole numbers above 0. A 4 spreads 0..255 over the full DAC range, as 255 / 4 =
    // 63; a 255 keeps the channel at 0 up to index 254 and gives 1 at 255.
    int red, green, blue;
};
constexpr std::array<Divisors, 7> kBuiltInMaps = {{
    {4, 255, 255},  // red ramp
    {255, 4, 255},  // green ramp
    {255, 255, 4},  // blue ramp
    {4, 4, 255},    // yellow ramp
    {4, 255, 4},    // magenta ramp
    {255, 4, 4},    // cyan ramp
    {4, 4, 4},      // grey ramp
}};

// What FinishAction still owes the selected entry: Write sends red_, green_ and blue_ to the DAC,
// Read fetches them from it.
enum class Pending { None, Write, Read };

// Steps only upwards, so 63 wraps to 0 to reach the smaller values.
std::uint8_t NextValue(std::uint8_t value) { return value == kLargestDacValue ? 0 : static_cast<std::uint8_t>(value + 1); }

// Hundredths of a second since midnight: 01:00:00.00 gives 360000, and the day's last value,
// 8639999, fits easily in 32 bits.
std::uint32_t ClockSeed(Machine& machine) {
    const DosTime t = DosGetTime(machine);
    return ((t.hours * 60u + t.minutes) * 60u + t.seconds) * 100u + t.hundredths;
}

class ColourMapEditor {
public:
    // random_ is seeded through machine_, so machine_ must stay declared before it. fileName and
    // font are kept by reference and pointer and must outlive the editor.
    ColourMapEditor(GraphicsDevice& device, const std::string& fileName, const GlyphFont* font)
        : device_(device), machine_(device.machine()), fileName_(fileName), font_(font), random_(ClockSeed(machine_)) {}

    std::optional<ErrorCode> Run();

private:
    // Column 14 in row 2 gives 16 * 2 + 1 = 33; the grid limits keep the result in 0..255.
    int Index() const { return 16 * row_ + (column_ - kFirstColumn); }
    void DrawGrid();
    void SetEditorColours();
    void DrawFrame(int column, int row, std::uint8_t colour);
    void Write(int column, int row, std::string_view text);
    void WriteValue(const ValueField& field, int value);
    void WriteValues();
    void FillMap(const Divisors& divisors);
    void FillRandomMap();
    std::uint8_t* ValueOfKey(char upper);
    void LoadMap();
    void HandleKey(std::uint8_t key);
    void MoveSelection(std::uint8_t scan);
    void FinishAction();

    GraphicsDevice& device_;
    Machine& machine_;
    const std::string& fileName_;
    const GlyphFont* font_;
    std::mt19937 random_;
    int column_ = kFirstColumn;
    int row_ = 0;
    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
    Pending pending_ = Pending::None;
    std::optional<ErrorCode> lastSave_;
};

void ColourMapEditor::DrawGrid() {
    for (int r = 0; r <= kLastRow; ++r) {
        for (int c = kFirstColumn; c <= kLastColumn; ++c) {
            const PixelColour colour{static_cast<std::uint8_t>(16 * r + (c - kFirstColumn)), 0, 0};
            for (int y = 0; y < kSquareSize; ++y)
                for (int x = 0; x < kSquareSize; ++x) device_.PutPixel(kCellPitch * c + 1 + x, kCellPitch * r + 1 + y, colour);
        }
    }
}

// Colours 0 and 7 are the editor's background and frame, whatever the map.
void ColourMapEditor::SetEditorColours() {
    device_.SetDacColour(kBackground, 0, 0, 0);
    device_.SetDacColour(kFrameColour, kFrameGrey, kFrameGrey, kFrameGrey);
}

// Draws the outer ring of an 11 x 11 cell, which DrawGrid leaves free around its square.
// Neighbouring cells share no ring pixels, so erasing one frame leaves the others whole.
void ColourMapEditor::DrawFrame(int column, int row, std::uint8_t colour) {
    const PixelColour pixel{colour, 0, 0};
    const int left = kCellPitch * column;
    const int top = kCellPitch * row;
    const int last = kCellPitch - 1;
    for (int i = 0; i <= last; ++i) {
        device_.PutPixel(left + i, top, pixel);
        device_.PutPixel(left + i, top + last, pixel);
        device_.PutPixel(left, top + i, pixel);
        device_.PutPixel(left + last, top + i, pixel);
    }
}

// The texts come out in the frame colour on the background, so they stay
// readable whatever map is being edited.
void ColourMapEditor::Write(int column, int row, std::string_view text) {
    if (font_ == nullptr) return;
    DrawCellText(device_, *font_, column, row, text, PixelColour{kFrameColour, 0, 0}, PixelColour{kBackground, 0, 0});
}

void ColourMapEditor::WriteValue(const ValueField& field, int value) {
    Write(field.column, kValuesRow, field.blank);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%3d", value);
    Write(field.column, kValuesRow, digits);
}

void ColourMapEditor::WriteValues() {
    WriteValue(kIndexField, Index());
    WriteValue(kRedField, red_);
    WriteValue(kGreenField, green_);
    WriteValue(kBlueField, blue_);
}

// Written register by register; quotients above 63 keep their low 6 bits in
// the DAC, which is what makes the random map's bands repeat.
void ColourMapEditor::FillMap(const Divisors& d) {
    for (int i = 0; i < 256; ++i)
        device_.SetDacColour(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / d.red),
                             static_cast<std::uint8_t>(i / d.green), static_cast<std::uint8_t>(i / d.blue));
}

void ColourMapEditor::FillRandomMap() {
    // Divisors from 4 up stay within 63. With 2 the quotient reaches 127, so the ramp runs twice;
    // with 1 it runs four times.
    std::uniform_int_distribution<int> divisor(1, 8);
    Divisors d{};
    d.red = divisor(random_);
    d.green = divisor(random_);
    d.blue = divisor(random_);
    FillMap(d);
}

// Moves wrap within the row or the column. An unknown scan code leaves the cell as it was; since
// the old frame is erased before the new one is drawn, the frame still shows then.
void ColourMapEditor::MoveSelection(std::uint8_t scan) {
    const int oldColumn = column_;
    const int oldRow = row_;
    switch (scan) {
        case key::kLeft: column_ = column_ == kFirstColumn ? kLastColumn : column_ - 1; break;
        case key::kRight: column_ = column_ == kLastColumn ? kFirstColumn : column_ + 1; break;
        case key::kDown: row_ = row_ == kLastRow ? 0 : row_ + 1; break;
        case key::kUp: row_ = row_ == 0 ? kLastRow : row_ - 1; break;
        default: break;
    }
    DrawFrame(oldColumn, oldRow, kBackground);
    DrawFrame(column_, row_, kFrameColour);
    pending_ = Pending::Read;
}

std::uint8_t* ColourMapEditor::ValueOfKey(char upper) {
    switch (upper) {
        case 'R': return &red_;
        case 'G': return &green_;
        case 'B': return &blue_;
        default: return nullptr;
    }
}

void ColourMapEditor::LoadMap() {
    Palette loaded{};
    if (LoadPaletteFile(fileName_, loaded) == 0) device_.SetPalette(loaded);
}

void ColourMapEditor::HandleKey(std::uint8_t key) {
    // An extended key arrives as 0 followed by its scan code, so the second read must happen here
    // or the scan code would be taken for a key of its own.
    if (key == 0) {
        const std::uint8_t scan = ReadKey(machine_);
        if (scan == key::kF1 && font_ != nullptr) {
            ShowHelpOverlay(device_, *font_, ColourMapEditorHelp());
            return;
        }
        MoveSelection(scan);
        return;
    }
    const char upper = UpperChar(static_cast<char>(key));
    if (std::uint8_t* value = ValueOfKey(upper)) {
        *value = NextValue(*value);
        pending_ = Pending::Write;
        return;
    }
    if (upper == 'S') {
        // A failed save leaves the old file and the colours; the caller
        // shows the error when the editor ends.
        lastSave_ = SavePaletteFile(device_, fileName_) == 0 ? ErrorCode::NoError : ErrorCode::DiskError;
    } else if (upper == 'L') {
        LoadMap();
    } else if (key >= '1' && key <= '7') {
        FillMap(kBuiltInMaps[static_cast<std::size_t>(key - '1')]);
    } else if (key == '8') {
        FillRandomMap();
    } else {
        return;
    }
    // Loading and filling overwrite entries 0 and 7 too, so the background and frame colours are
    // put back.
    SetEditorColours();
}

// Transfers first, then shows the numbers, so after a move they are those of the newly selected
// entry.
void ColourMapEditor::FinishAction() {
    const auto index = static_cast<std::uint8_t>(Index());
    if (pending_ == Pending::Write) device_.SetDacColour(index, red_, green_, blue_);
    if (pending_ == Pending::Read) device_.GetDacColour(index, red_, green_, blue_);
    WriteValues();
    pending_ = Pending::None;
}

std::optional<ErrorCode> ColourMapEditor::Run() {
    DrawGrid();
    SetEditorColours();
    device_.GetDacColour(0, red_, green_, blue_);
    DrawFrame(column_, row_, kFrameColour);
    for (const Label& label : kLabels) Write(label.column, label.row, label.text);
    for (;;) {
        // Keys are tested first, so waiting input is handled before exhausted input ends the loop.
        if (!KeyPressed(machine_)) {
            if (InputExhausted(machine_)) return lastSave_;  // nobody at the keyboard: as Esc
            continue;
        }
        const std::uint8_t key = ReadKey(machine_);
        if (key == key::kEsc) return lastSave_;
        HandleKey(key);
        if (pending_ != Pending::None) FinishAction();
    }
}

}  // namespace

std::vector<std::string> ColourMapEditorHelp() {
    return {"Colour map editor",
            "Cursor keys  pick one of the colours",
            "R, G, B      raise its red, green, blue",
            "1 .. 7       fill the map with a ramp",
            "8            random bands",
            "S, L         save, load the file",
            "Esc          end"};
}

std::optional<ErrorCode> EditColourMap(GraphicsDevice& device, const std::string& fileName, const GlyphFont* font) {
    return ColourMapEditor(device, fileName, font).Run();
}

std::optional<ErrorCode> EditColourMap(GraphicsDevice& device, const std::string& fileName) {
    std::string error;
    // The font lives in this function until the editor returns, so the pointer passed on stays
    // valid.
    const std::optional<GlyphFont> font = LoadCodePage437Font8x8(error, ConsoleFontDirectory("cp865-8x8.psf.gz"));
    if (!font) std::fprintf(stderr, "vessantor: the colour-map editor shows no texts: %s\n", ShownText(error).c_str());
    return EditColourMap(device, fileName, font ? &*font : nullptr);
}

}  // namespace vessantor
