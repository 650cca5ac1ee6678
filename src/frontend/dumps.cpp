/*
 * Turns the machine's screens into files: the text screen as UTF-8 or drawn with the font, the
 * graphics screen as RGB. Both pictures pass through WritePng, which encodes the whole PNG in
 * memory and then replaces the file. ExitDumps gathers the mode of the last graphics screen
 * through Observe during the run, and Write uses it at the end if the program is back in text mode
 * by then.
 */
#include "frontend/dumps.hpp"

#include <png.h>

#include <csetjmp>
#include <utility>

#include "frontend/cp437.hpp"
#include "frontend/screen_render.hpp"
#include "host/host_path.hpp"
#include "host/replacing_file.hpp"
#include "host/utf8.hpp"

namespace vessantor {

std::string TextScreenUtf8(const TextScreen& screen) {
    std::string out;
    for (int row = 1; row <= kTextRows; ++row) {
        // Cells are addressed from 1, column before row.
        for (int column = 1; column <= kTextColumns; ++column) out += Cp437ToUtf8(screen.Char(column, row));
        out += '\n';
    }
    return out;
}

bool WriteScreenDump(const std::string& path, const TextScreen& screen) {
    const std::string text = TextScreenUtf8(screen);
    // A dangling link is refused before the replacement is tried, and the caller sees it as a
    // failed write.
    return !IsDanglingLink(path) &&
           ReplaceFileContents(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

namespace {

// libpng hands over its output in pieces; the pointer given to png_set_write_fn comes back here as
// the vector to extend.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The bytes go to memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// libpng reports failures by longjmp: nothing here owns anything that a jump
// would skip, the caller's buffer is cleared when it went wrong.
bool EncodeRows(png_structp png, png_infop info, int width, int height, const std::uint8_t* rgb,
                std::vector<std::uint8_t>* out) {
    // A failing libpng call below lands here again with a nonzero value, so this has to stand
    // before the first of them.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The offset is computed in size_t so that a large picture does not overflow int. At a
        // width of 640, row 2 starts at byte 3840.
        png_write_row(png, rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> out;
    // EncodeRows reads width * 3 bytes for each row without looking at the vector's size, so a
    // mismatch has to stop here.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return out;
    png_infop info = png_create_info_struct(png);
    // Without an info struct the encoding is skipped, but the write struct is still destroyed
    // below.
    const bool ok = info != nullptr && EncodeRows(png, info, width, height, rgb.data(), &out);
    png_destroy_write_struct(&png, &info);
    // An empty result is how callers recognise failure, so bytes written before the error must not
    // remain.
    if (!ok) out.clear();
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::vector<std::uint8_t> bytes = EncodePng(width, height, rgb);
    return !bytes.empty() && !IsDanglingLink(path) && ReplaceFileContents(path, bytes);
}

bool WriteTextScreenPng(const std::string& path, const TextScreen& screen, const VgaFont& font) {
    std::vector<std::uint32_t> pixels;
    RenderText(screen, font, BlinkPhase{}, Pointer{}, pixels);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    // Alpha is dropped and the order becomes red, green, blue: 0xFFAA5500 gives AA, 55, 00.
    for (const std::uint32_t argb : pixels) {
        rgb.push_back(static_cast<std::uint8_t>(argb >> 16));
        rgb.push_back(static_cast<std::uint8_t>(argb >> 8));
        rgb.push_back(static_cast<std::uint8_t>(argb));
    }
    return WritePng(path, kTextPixelWidth, kTextPixelHeight, rgb);
}

}  // namespace vessantor

#include <cstdio>

namespace vessantor {

ExitDumps::ExitDumps(std::string screenPath, std::string framePath, std::string screenPngPath,
                     std::optional<VgaFont> font)
    : screenPath_(std::move(screenPath)),
      framePath_(std::move(framePath)),
      screenPngPath_(std::move(screenPngPath)),
      font_(std::move(font)) {}

// Text screens are passed over, so the last graphics mode survives the return to text.
void ExitDumps::Observe(const VideoState& video) {
    if (video.mode.kind != DisplayKind::Graphics) return;
    sawGraphics_ = true;
    lastGraphics_ = video.mode;
}

namespace {

bool WriteFrame(const std::string& path, const VideoState& video, bool sawGraphics, const DisplayMode& lastGraphics) {
    if (video.mode.kind == DisplayKind::Graphics) {
        if (video.covered.empty()) return WritePng(path, video.mode.width, video.mode.height, VisibleRgb24(video));
        // The covered part is put back in a copy, as the machine's own state is read-only here.
        // The branch above avoids that copy when nothing is covered.
        VideoState picture = video;
        PutBackCovered(picture);
        return WritePng(path, video.mode.width, video.mode.height, VisibleRgb24(picture));
    }
    if (!sawGraphics) {
        // Nothing to show is not a failure of the run.
        std::fprintf(stderr, "vessantor: no graphics screen was shown, so no frame dump in %s\n",
                     ShownText(path).c_str());
        return true;
    }
    VideoState shown = video;
    PutBackCovered(shown);
    // The frame buffer is still that of the text mode; only the mode is exchanged, so that its
    // pixels are read in the size and layout of the last graphics screen.
    shown.mode = lastGraphics;
    return WritePng(path, lastGraphics.width, lastGraphics.height, VisibleRgb24(shown));
}

}  // namespace

bool ExitDumps::Write(const VideoState& video) {
    if (written_) return true;
    // Set before the work starts, so a second call writes nothing, whatever came of the first.
    written_ = true;
    bool ok = true;
    // Each dump is tried even if the one before it failed; a single failure makes the result
    // false.
    if (!screenPath_.empty() && !WriteScreenDump(screenPath_, video.text)) {
        std::fprintf(stderr, "vessantor: cannot write the screen dump %s\n", ShownText(screenPath_).c_str());
        ok = false;
    }
    if (!screenPngPath_.empty() && font_ && !WriteTextScreenPng(screenPngPath_, video.text, *font_)) {
        std::fprintf(stderr, "vessantor: cannot write the screen picture %s\n", ShownText(screenPngPath_).c_str());
        ok = false;
    }
    if (!framePath_.empty()) {
        Observe(video);
        if (!WriteFrame(framePath_, video, sawGraphics_, lastGraphics_)) {
            std::fprintf(stderr, "vessantor: cannot write the frame dump %s\n", ShownText(framePath_).c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace vessantor
