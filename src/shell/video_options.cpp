/*
 * Declares the video subcommand and ties each option to a field of the caller's VideoOptions,
 * which parsing then fills in place. The parser keeps references to those fields and to the help
 * flag, so both must live until parsing is over. Values stay plain text here.
 */
#include "shell/video_options.hpp"

#include <CLI/CLI.hpp>

namespace vessantor {

void AddVideoCommand(CLI::App& app, VideoOptions& video, bool& showHelp) {
    // A repeated option keeps its last value, where CLI11 would otherwise report an error.
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    CLI::App* sub = app.add_subcommand("video", "a movie or a smooth zoom as MP4, WebM, MKV or GIF, or a merge");
    // Removes CLI11's own help flag, so that the names -h and --help are free for the flag below.
    sub->set_help_flag();
    // Keeps a file name that starts with a slash from being read as an option.
    sub->allow_windows_style_options(false);
    sub->add_flag("-h,--help", showHelp, "show the help and exit");
    sub->final_callback([&video] { video.chosen = true; });
    const auto option = [&](const char* name, std::string& text, const char* type, const char* help) {
        sub->add_option(name, text, help)->type_name(type)->multi_option_policy(last);
    };
    option("--zoom-to", video.zoomTo, "END.VSR", "step the corners towards END's");
    option("--morph-to", video.morphTo, "END.VSR", "step limit, bailout, specials towards END's");
    option("--turn", video.turn, "X,Y", "turn the sphere by X and Y degrees");
    option("--smooth-zoom-to", video.smoothZoomTo, "END.VSR", "zoom smoothly to END's view");
    option("--pictures", video.pictures, "N", "frames of the video, 1 to 65535");
    option("--size", video.size, "WxH", "frame width and height");
    option("--fps", video.fps, "F", "frames a second (default 18.2, the FLI pace)");
    option("--codec", video.codec, "NAME", "h264 (MP4), vp9 (WebM), ffv1 (MKV) or gif");
    option("--supersample", video.supersample, "K", "each pixel the mean of K x K, 1 to 8");
    option("--frames", video.frames, "A:B", "frames A to B into a lossless segment");
    option("--output", video.output, "FILE", "the file to write");
    option("--threads", video.threads, "N", "compute on N threads (default: all cores)");
    sub->add_flag("--merge", video.merge, "merge segments into the video");
    sub->add_option("files", video.files, "START.VSR, or with --merge the segments");
}

}  // namespace vessantor
