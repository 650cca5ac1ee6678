#pragma once
// `vessantor video ...`: the options as given, checked by the command.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vessantor {

struct VideoOptions {
    bool chosen = false;             // the subcommand was given
    std::vector<std::string> files;  // START.VSR, or with --merge the segments
    std::string zoomTo, morphTo, smoothZoomTo, turn;
    std::string pictures, size, fps, codec, supersample, frames, threads;
    std::string output;
    bool merge = false;
};

// Adds the subcommand and its options to the program's parser; its -h and
// --help set `showHelp`.
void AddVideoCommand(CLI::App& app, VideoOptions& video, bool& showHelp);

}  // namespace vessantor
