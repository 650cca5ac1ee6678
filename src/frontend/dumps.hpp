#pragma once
// What a headless run leaves behind for people and tests to check: the text
// screen as UTF-8 text and the graphics screen as a PNG picture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/font.hpp"

#include "platform/text_screen.hpp"
#include "platform/video_state.hpp"

namespace vessantor {

// 25 lines of 80 characters, code page 437 shown as Unicode, each line
// ended by a line feed.
std::string TextScreenUtf8(const TextScreen& screen);
bool WriteScreenDump(const std::string& path, const TextScreen& screen);

// An 8-bit RGB picture, rows top to bottom, as PNG file bytes; empty when
// the picture is empty or its size does not match the pixels.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

// The text screen as the window shows it (640 x 400, the 8 x 16 font, no
// blinking half, no mouse pointer) as a PNG picture.
bool WriteTextScreenPng(const std::string& path, const TextScreen& screen, const VgaFont& font);

}  // namespace vessantor

namespace vessantor {

// The dumps asked for on the command line, written once at the end of a run.
// The frame dump shows the graphics screen; when the run ends on the text
// screen it shows the last graphics mode the frontend saw, over the frame
// buffer as the text mode left it. The screen picture (with a font) shows
// the text screen as it is at the end.
class ExitDumps {
public:
    ExitDumps(std::string screenPath, std::string framePath, std::string screenPngPath = {},
              std::optional<VgaFont> font = std::nullopt);
    // Called whenever the frontend looks at the screen.
    void Observe(const VideoState& video);
    // Writes what was asked for (once; later calls do nothing). Problems go
    // to standard error; false when a dump could not be written.
    bool Write(const VideoState& video);

private:
    std::string screenPath_;
    std::string framePath_;
    std::string screenPngPath_;
    std::optional<VgaFont> font_;
    bool written_ = false;
    bool sawGraphics_ = false;
    DisplayMode lastGraphics_;
};

}  // namespace vessantor
