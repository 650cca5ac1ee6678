#pragma once
// The graphics modes on a terminal, drawn by libchafa and scaled to fit it:
// as Unicode block characters in true colour (or in 256 or 16 colours), as
// a sixel image, or through the kitty graphics protocol. In blocks only the
// cells that changed since the last frame are sent, so a picture being
// drawn costs what its new rows cost.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vessantor {

enum class PictureKind : std::uint8_t { Auto, Blocks, Sixel, Kitty };
enum class BlockColours : std::uint8_t { TrueColour, Colours256, Colours16 };

// "auto", "blocks", "sixel", "kitty"; none for anything else.
std::optional<PictureKind> ParsePictureKind(std::string_view name);

struct PictureChoice {
    PictureKind kind = PictureKind::Blocks;
    BlockColours colours = BlockColours::TrueColour;
};

// What to draw with: the kind asked for, or for Auto what the terminal named
// by the environment (TERM, COLORTERM and the variables terminals set of
// their own) can show: kitty images, then sixels, then blocks. The block
// colours come from the same detection, never more than the terminal
// description's own count.
PictureChoice ChoosePicture(PictureKind asked, char** environment, int terminalColours);

// The terminal's size in cells and, where it tells, of one cell in pixels
// (0 when unknown).
struct CellArea {
    int columns = 80;
    int rows = 25;
    int cellWidth = 0;
    int cellHeight = 0;
};

// Where the picture lies, in cells (0-based).
struct PicturePlacement {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
};

class TerminalPicture {
public:
    explicit TerminalPicture(PictureChoice choice);
    ~TerminalPicture();
    TerminalPicture(const TerminalPicture&) = delete;
    TerminalPicture& operator=(const TerminalPicture&) = delete;

    // The bytes that take the terminal from the last frame to this picture
    // (width x height pixels 0xAARRGGBB, rows top to bottom), centred in
    // `area`; empty when nothing changed or there is nothing to draw.
    std::string Frame(const std::vector<std::uint32_t>& pixels, int width, int height, const CellArea& area);
    // The terminal was cleared: the next frame sends the whole picture.
    void Invalidate();
    // What takes the picture away before the text comes back (kitty images
    // lie apart from the text; sixels and blocks go with a clear screen).
    std::string Remove() const;

    const PicturePlacement& placement() const { return placement_; }
    PictureChoice choice() const { return choice_; }
    // The shortest time between two frames while the picture changes: images
    // are sent whole, blocks only where they changed.
    unsigned FrameMs() const;

    static constexpr unsigned kBlockFrameMs = 100;
    static constexpr unsigned kImageFrameMs = 500;

private:
    struct Chafa;
    struct Cell {
        char32_t symbol = 0;
        std::uint32_t foreground = 0;
        std::uint32_t background = 0;
        bool operator==(const Cell&) const = default;
    };

    bool Prepare(int width, int height, const CellArea& area);
    std::string BlockFrame();
    std::string ImageFrame();
    Cell CellAt(int x, int y) const;
    std::string ColourSequence(std::uint32_t colour, bool background) const;

    PictureChoice choice_;
    std::unique_ptr<Chafa> chafa_;
    PicturePlacement placement_;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    CellArea area_;
    bool valid_ = false;
    std::vector<Cell> cells_;  // blocks: what the terminal shows
    std::string image_;        // sixel and kitty: the image last sent
};

}  // namespace vessantor
