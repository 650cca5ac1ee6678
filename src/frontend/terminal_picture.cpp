/*
 * Turns frames of 32-bit pixels into the bytes that draw them on a terminal, through the chafa
 * library: as coloured block characters, a sixel image or a kitty image. ChoosePicture settles the
 * kind and the colour depth. Frame then lets Prepare fit a canvas to the cell area, draws the
 * pixels into it and returns either the changed cells (BlockFrame) or the whole image if its bytes
 * differ (ImageFrame). Both compare with what was returned last, as long as valid_ says it still
 * stands on the screen, so Invalidate is needed once something else has drawn there.
 */
#include "frontend/terminal_picture.hpp"

#include <chafa.h>

#include <algorithm>
#include <cstdio>

namespace vessantor {

namespace {

// A cell is about twice as high as it is wide where the terminal does not say.
constexpr float kDefaultFontRatio = 0.5f;
// Width and height keep the proportion of kDefaultFontRatio: 10 / 20 = 0.5. Change them together,
// or the canvas geometry and the cell geometry disagree.
constexpr int kDefaultCellWidth = 10;
constexpr int kDefaultCellHeight = 20;
constexpr const char* kKittyDeleteAll = "\x1b_Ga=d\x1b\\";
constexpr char32_t kFullBlock = 0x2588;

// The caller owns the reference returned and has to release it with chafa_term_info_unref.
ChafaTermInfo* DetectTermInfo(char** environment) {
    return chafa_term_db_detect(chafa_term_db_get_default(), environment);
}

// The description of a terminal known to speak `kind`, for a kind asked for
// on a terminal the detection did not recognise.
ChafaTermInfo* TermInfoSpeaking(PictureKind kind) {
    // Arrays rather than literals, because the environment is passed as writable char pointers.
    // They need to live just for the call below.
    char term[] = "TERM=mlterm";
    char kitty[] = "TERM=xterm-kitty";
    char* environment[] = {kind == PictureKind::Kitty ? kitty : term, nullptr};
    return DetectTermInfo(environment);
}

ChafaCanvasMode CanvasMode(BlockColours colours) {
    switch (colours) {
        case BlockColours::TrueColour: return CHAFA_CANVAS_MODE_TRUECOLOR;
        // The 240 colours leave out the first 16 of the 256, which users often redefine in their
        // terminal's settings.
        case BlockColours::Colours256: return CHAFA_CANVAS_MODE_INDEXED_240;
        case BlockColours::Colours16: return CHAFA_CANVAS_MODE_INDEXED_16;
    }
    return CHAFA_CANVAS_MODE_TRUECOLOR;
}

void AppendCursorTo(std::string& out, int column, int row) {
    char text[32];
    // Terminals count rows and columns from 1, and the row comes first: column 0, row 4 becomes
    // ESC [ 5 ; 1 H.
    std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, column + 1);
    out += text;
}

}  // namespace

std::optional<PictureKind> ParsePictureKind(std::string_view name) {
    if (name == "auto") return PictureKind::Auto;
    if (name == "blocks") return PictureKind::Blocks;
    if (name == "sixel") return PictureKind::Sixel;
    if (name == "kitty") return PictureKind::Kitty;
    return std::nullopt;
}

PictureChoice ChoosePicture(PictureKind asked, char** environment, int terminalColours) {
    ChafaTermInfo* info = DetectTermInfo(environment);
    PictureChoice choice;
    // A kind asked for by name is kept even if the detection finds no support for it; the tests
    // below apply to Auto alone, in the order kitty, sixel, blocks.
    choice.kind = asked;
    if (asked == PictureKind::Auto) {
        choice.kind = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) ? PictureKind::Kitty
                      : chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)                ? PictureKind::Sixel
                                                                                                    : PictureKind::Blocks;
    }
    // The detected sequences and the colour count must both agree. A terminal known for direct
    // colour but reported with 8 colours still gets the 16-colour sequences.
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) && terminalColours >= 256) {
        choice.colours = BlockColours::TrueColour;
    } else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256) && terminalColours >= 256) {
        choice.colours = BlockColours::Colours256;
    } else {
        choice.colours = BlockColours::Colours16;
    }
    chafa_term_info_unref(info);
    return choice;
}

// Holds one reference to each chafa object. The canvas and its configuration appear with the first
// Prepare, and termInfo is set for image kinds alone, so the destructor has to expect null
// pointers.
struct TerminalPicture::Chafa {
    ChafaCanvasConfig* config = nullptr;
    ChafaCanvas* canvas = nullptr;
    ChafaSymbolMap* symbols = nullptr;
    ChafaTermInfo* termInfo = nullptr;

    ~Chafa() {
        if (canvas != nullptr) chafa_canvas_unref(canvas);
        if (config != nullptr) chafa_canvas_config_unref(config);
        if (symbols != nullptr) chafa_symbol_map_unref(symbols);
        if (termInfo != nullptr) chafa_term_info_unref(termInfo);
    }
};

TerminalPicture::TerminalPicture(PictureChoice choice) : choice_(choice), chafa_(std::make_unique<Chafa>()) {
    // Past this point the kind is no longer Auto, which the other methods have no case for.
    if (choice_.kind == PictureKind::Auto) choice_.kind = PictureKind::Blocks;
    chafa_->symbols = chafa_symbol_map_new();
    // Restricts chafa to block elements and the space, so that no letters or line drawing turn up
    // in the picture.
    chafa_symbol_map_add_by_tags(chafa_->symbols,
                                 static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    // BlockFrame writes its own escape sequences and needs no terminal description; printing an
    // image does.
    if (choice_.kind != PictureKind::Blocks) chafa_->termInfo = TermInfoSpeaking(choice_.kind);
}

// Defined here, where Chafa is a complete type, as the unique_ptr needs to delete it.
TerminalPicture::~TerminalPicture() = default;

unsigned TerminalPicture::FrameMs() const {
    return choice_.kind == PictureKind::Blocks ? kBlockFrameMs : kImageFrameMs;
}

void TerminalPicture::Invalidate() { valid_ = false; }

// A kitty image lies apart from the text and stays when cells are overwritten, so it needs a
// command of its own. The other kinds give an empty string.
std::string TerminalPicture::Remove() const { return choice_.kind == PictureKind::Kitty ? kKittyDeleteAll : ""; }

// A canvas of the size the picture takes in this area, made anew only when
// the picture or the terminal changed size.
bool TerminalPicture::Prepare(int width, int height, const CellArea& area) {
    // Keeps zero sizes away from the divisions below.
    if (width <= 0 || height <= 0 || area.columns <= 0 || area.rows <= 0) return false;
    // The cell's pixel size counts as well: a new font size changes the proportions even if
    // columns and rows stay the same.
    const bool sameArea = area.columns == area_.columns && area.rows == area_.rows &&
                          area.cellWidth == area_.cellWidth && area.cellHeight == area_.cellHeight;
    if (chafa_->canvas != nullptr && sameArea && width == sourceWidth_ && height == sourceHeight_) return true;
    sourceWidth_ = width;
    sourceHeight_ = height;
    area_ = area;
    // The cells and the image remembered belong to the old geometry, so the next frame has to be
    // sent in full.
    valid_ = false;
    const bool knownCells = area.cellWidth > 0 && area.cellHeight > 0;
    const float fontRatio = knownCells ? static_cast<float>(area.cellWidth) / static_cast<float>(area.cellHeight)
                                       : kDefaultFontRatio;
    int columns = area.columns;
    // A sixel image on the last row would scroll the screen.
    int rows = choice_.kind == PictureKind::Sixel ? std::max(1, area.rows - 1) : area.rows;
    // Columns and rows go in as the space available and come out as the size used. TRUE allows
    // enlarging, FALSE forbids distorting. At a ratio of 0.5, a 320 x 200 picture matches 80 x 25
    // cells, since 80 * 0.5 / 25 = 320 / 200 = 1.6.
    chafa_calc_canvas_geometry(width, height, &columns, &rows, fontRatio, TRUE, FALSE);
    // A very flat or narrow picture could round down to zero cells, which the kitty branch divides
    // by.
    columns = std::clamp(columns, 1, area.columns);
    rows = std::clamp(rows, 1, area.rows);
    // Centred, with an odd cell left over at the right or bottom. A sixel image of 24 rows in an
    // area of 25 gets top (25 - 24) / 2 = 0, so the last row stays free.
    placement_ = PicturePlacement{(area.columns - columns) / 2, (area.rows - rows) / 2, columns, rows};

    if (chafa_->canvas != nullptr) chafa_canvas_unref(chafa_->canvas);
    if (chafa_->config != nullptr) chafa_canvas_config_unref(chafa_->config);
    chafa_->config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(chafa_->config, columns, rows);
    int cellWidth = knownCells ? area.cellWidth : kDefaultCellWidth;
    int cellHeight = knownCells ? area.cellHeight : kDefaultCellHeight;
    if (choice_.kind == PictureKind::Kitty) {
        // The terminal scales a kitty image to the cells it is placed on: no
        // more pixels than the picture has need to go over the line.
        cellWidth = std::clamp((width + columns - 1) / columns, 1, cellWidth);
        // Rounded up so that the cells together cover the picture's pixels: 200 lines on 25 rows
        // need 8 per cell, 201 need 9. The terminal's own cell size is the upper limit.
        cellHeight = std::clamp((height + rows - 1) / rows, 1, cellHeight);
    }
    chafa_canvas_config_set_cell_geometry(chafa_->config, cellWidth, cellHeight);
    chafa_canvas_config_set_canvas_mode(chafa_->config, CanvasMode(choice_.colours));
    switch (choice_.kind) {
        case PictureKind::Sixel: chafa_canvas_config_set_pixel_mode(chafa_->config, CHAFA_PIXEL_MODE_SIXELS); break;
        case PictureKind::Kitty: chafa_canvas_config_set_pixel_mode(chafa_->config, CHAFA_PIXEL_MODE_KITTY); break;
        default: chafa_canvas_config_set_pixel_mode(chafa_->config, CHAFA_PIXEL_MODE_SYMBOLS); break;
    }
    // Has to follow the colour mode set above, which it replaces: the block colour depth does not
    // apply to images.
    if (choice_.kind != PictureKind::Blocks) chafa_canvas_config_set_canvas_mode(chafa_->config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_symbol_map(chafa_->config, chafa_->symbols);
    // A fractal's colour bands are its content: no dithering into them.
    chafa_canvas_config_set_dither_mode(chafa_->config, CHAFA_DITHER_MODE_NONE);
    // Built after the last setting, since the canvas takes its properties from the configuration
    // at this point.
    chafa_->canvas = chafa_canvas_new(chafa_->config);
    cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{});
    return chafa_->canvas != nullptr;
}

std::string TerminalPicture::Frame(const std::vector<std::uint32_t>& pixels, int width, int height,
                                   const CellArea& area) {
    // A size that does not match the pixels would make chafa read past the vector. The max calls
    // keep a negative size from turning into a huge unsigned one.
    if (pixels.size() != static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) ||
        !Prepare(width, height, area)) {
        return {};
    }
    // 0xAARRGGBB words lie in memory as blue, green, red, alpha.
    chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(pixels.data()), width, height, width * 4);
    return choice_.kind == PictureKind::Blocks ? BlockFrame() : ImageFrame();
}

TerminalPicture::Cell TerminalPicture::CellAt(int x, int y) const {
    Cell cell;
    cell.symbol = chafa_canvas_get_char_at(chafa_->canvas, x, y);
    gint foreground = 0;
    gint background = 0;
    // True colour asks for 0xRRGGBB values. The indexed modes ask for raw values, which are the
    // palette indices that ColourSequence writes.
    if (choice_.colours == BlockColours::TrueColour) {
        chafa_canvas_get_colors_at(chafa_->canvas, x, y, &foreground, &background);
    } else {
        chafa_canvas_get_raw_colors_at(chafa_->canvas, x, y, &foreground, &background);
    }
    // Transparency and the terminal's own colours do not occur in an opaque
    // picture; should they, black stands in.
    const gint limit = choice_.colours == BlockColours::TrueColour ? 0xFFFFFF : 255;
    cell.foreground = static_cast<std::uint32_t>(foreground < 0 || foreground > limit ? 0 : foreground);
    cell.background = static_cast<std::uint32_t>(background < 0 || background > limit ? 0 : background);
    return cell;
}

// The sequence that sets one colour: `background` false for the foreground.
std::string TerminalPicture::ColourSequence(std::uint32_t colour, bool background) const {
    char text[32];
    const unsigned layer = background ? 48 : 38;
    switch (choice_.colours) {
        case BlockColours::TrueColour:
            std::snprintf(text, sizeof text, "\x1b[%u;2;%u;%u;%um", layer, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                          colour & 0xFF);
            break;
        case BlockColours::Colours256: std::snprintf(text, sizeof text, "\x1b[%u;5;%um", layer, colour); break;
        case BlockColours::Colours16: {
            // The bright colours 8 to 15 have their own range of codes: background 12 gives 100 +
            // (12 & 7) = 104, background 4 gives 40 + 4 = 44.
            const unsigned base = background ? (colour < 8 ? 40 : 100) : (colour < 8 ? 30 : 90);
            std::snprintf(text, sizeof text, "\x1b[%um", base + (colour & 7));
            break;
        }
    }
    return text;
}

std::string TerminalPicture::BlockFrame() {
    std::string out;
    const PicturePlacement& p = placement_;
    bool cursorKnown = false;
    int cursorX = 0;
    int cursorY = 0;
    // Empty means not set in this frame yet. Colours cannot carry over from the frame before,
    // because that one ended with a reset.
    std::optional<std::uint32_t> foreground;
    std::optional<std::uint32_t> background;
    for (int y = 0; y < p.rows; ++y) {
        for (int x = 0; x < p.columns; ++x) {
            const Cell cell = CellAt(x, y);
            Cell& shown = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.columns) + static_cast<std::size_t>(x)];
            // The stored cells count only while valid_ holds; otherwise a cell that happens to
            // equal its stored value would be missing from the screen.
            if (valid_ && shown == cell) continue;
            shown = cell;
            // The terminal moves on by itself after a character, except past
            // the right margin.
            if (!cursorKnown || cursorX != x || cursorY != y) AppendCursorTo(out, p.left + x, p.top + y);
            // A blank shows only its background, a full block only its
            // foreground: the other colour stays as it was.
            if (cell.symbol != kFullBlock && (!background || *background != cell.background)) {
                out += ColourSequence(cell.background, true);
                background = cell.background;
            }
            if (cell.symbol != U' ' && (!foreground || *foreground != cell.foreground)) {
                out += ColourSequence(cell.foreground, false);
                foreground = cell.foreground;
            }
            gchar utf8[8];
            // g_unichar_to_utf8 writes at most 6 bytes and no terminating zero, so its return
            // value has to give the length.
            out.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(cell.symbol, utf8)));
            // In an area of 80 columns, a character in column 79 gives 79 + 1 < 80, which is
            // false, and the next cell written gets an explicit position.
            cursorKnown = p.left + x + 1 < area_.columns;
            cursorX = x + 1;
            cursorY = y;
        }
    }
    valid_ = true;
    // Keeps the last colours from spreading to text written afterwards. An unchanged frame stays
    // an empty string.
    if (!out.empty()) out += "\x1b[0m";
    return out;
}

std::string TerminalPicture::ImageFrame() {
    GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->termInfo);
    std::string image(printed->str, printed->len);
    g_string_free(printed, TRUE);
    // The image is encoded before it can be compared, so an unchanged picture saves the transfer
    // but not the encoding.
    if (valid_ && image == image_) return {};
    image_ = std::move(image);
    valid_ = true;
    // For kitty the old image is deleted first, or images would pile up on one another; a sixel
    // image is simply drawn over the last one.
    std::string out = Remove();
    AppendCursorTo(out, placement_.left, placement_.top);
    return out + image_;
}

}  // namespace vessantor
