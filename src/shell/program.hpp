#pragma once
// The long-lived objects of one run of the program, created once at start-up
// in the order the program always used and destroyed in reverse.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw.hpp"
#include "engine/engine.hpp"
#include "files/pcx_codec.hpp"
#include "graphics/graphics_device.hpp"
#include "platform/machine.hpp"
#include "shell/shell_state.hpp"
#include "shell/video_options.hpp"

namespace vessantor {

// `vessantor poster ...`: a picture of any size, or the merge of bands.
struct PosterOptions {
    bool chosen = false;          // the subcommand was given
    std::uint32_t width = 0, height = 0;  // --size WxH
    int supersample = 1;          // --supersample K
    std::uint32_t band = 0, bands = 0;    // --band K/N (0/0: the whole poster)
    bool merge = false;           // --merge
    std::string output;           // --output FILE
    std::vector<std::string> files;  // FILE.VSR, or the band files to merge
};

// What the Linux command line adds to the program's own arguments.
struct HostOptions {
    unsigned threads = 0;     // --threads N (1..1024); 0 = not given: all cores
    bool writePng = false;    // --png: NAME.PNG beside NAME.PCX in a batch run
    bool headless = false;    // --headless
    bool terminal = false;    // --terminal
    std::string terminalGraphics = "auto";  // --terminal-graphics auto|blocks|sixel|kitty
    std::string keysFile;     // --keys FILE
    std::string screenDump;   // --screen-dump FILE
    std::string frameDump;    // --frame-dump FILE.png
    std::string screenPng;    // --screen-png FILE.png
    bool drawAtStart = false; // --draw [NAME]: straight into a picture of NAME.VSR or the defaults
    bool showHelp = false;    // -h, --help
    bool showVersion = false; // --version
    std::vector<std::string> arguments;  // the program's own: NAME, /DEMO
    PosterOptions poster;
    VideoOptions video;       // vessantor video ...
};

struct Program {
    Program(Machine& machine, const HostOptions& options);

    Machine& machine;
    HostOptions options;
    ShellState state;
    FractalEngine engine;
    PcxCodec codec;
    GraphicsDevice device;
    DrawOptions drawOptions;
    // What colour chunks of the movies played so far left (entries a movie
    // does not set keep their colour from the last one).
    Palette moviePalette{};
};

// Start-up steps that every run shares: start directory, automatic file
// number, video memory, text mode.
void StartUp(Program& program);

// Draws the current fractal and keeps its start and end times for the
// calculation time the values window shows.
void TimedDraw(Program& program, const DrawOptions& options);

// The first gap in QUMVA001.VSR, QUMVA002.VSR, ... (1000 when all exist);
// any directory entry of the name, a dangling link too, fills its place.
std::uint16_t FindNextFileNumber(Machine& machine);

// "QUMVA" + three digits.
std::string NumberedName(std::uint16_t number);

}  // namespace vessantor
