#include "shell/command_line.hpp"

#include <charconv>
#include <string_view>

#include "frontend/terminal_picture.hpp"

namespace vessantor {

namespace {

bool ParseThreads(std::string_view text, unsigned& threads) {
    unsigned value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value > 1024) return false;
    threads = value;
    return true;
}

}  // namespace

std::string UsageText() {
    return "usage: vessantor [options]              the interactive program\n"
           "       vessantor [options] NAME [/DEMO]  render NAME.VSR to NAME.PCX (and NAME.VSR)\n"
           "options:\n"
           "  --threads N         compute on N threads (default: all cores)\n"
           "  --png               also write NAME.PNG beside NAME.PCX\n"
           "  --headless          no window, even when a display is there\n"
           "  --terminal          run in the terminal, even when a display is there\n"
           "  --terminal-graphics auto|blocks|sixel|kitty\n"
           "                      how the terminal shows pictures (default: auto)\n"
           "  --keys FILE         feed the key script FILE (headless)\n"
           "  --screen-dump FILE  write the text screen to FILE at exit\n"
           "  --frame-dump FILE   write the graphics screen to FILE (PNG) at exit\n"
           "  --screen-png FILE   write the text screen to FILE (PNG) at exit\n"
           "  --help              this text\n";
}

bool ParseCommandLine(int argc, char** argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.rfind("--", 0) != 0) {
            options.arguments.emplace_back(argument);
            continue;
        }
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (argument == "--png") options.writePng = true;
        else if (argument == "--headless") options.headless = true;
        else if (argument == "--terminal") options.terminal = true;
        else if (argument == "--help") options.showHelp = true;
        else if (argument == "--keys") { if (!value(options.keysFile)) return false; }
        else if (argument == "--screen-dump") { if (!value(options.screenDump)) return false; }
        else if (argument == "--frame-dump") { if (!value(options.frameDump)) return false; }
        else if (argument == "--screen-png") { if (!value(options.screenPng)) return false; }
        else if (argument == "--terminal-graphics") {
            if (!value(options.terminalGraphics)) return false;
            if (!ParsePictureKind(options.terminalGraphics)) {
                error = "--terminal-graphics wants auto, blocks, sixel or kitty, not '" + options.terminalGraphics + "'";
                return false;
            }
        } else if (argument == "--threads") {
            std::string text;
            if (!value(text)) return false;
            if (!ParseThreads(text, options.threads)) {
                error = "--threads wants a number from 0 to 1024, not '" + text + "'";
                return false;
            }
        } else {
            error = "unknown option " + std::string(argument);
            return false;
        }
    }
    return true;
}

}  // namespace vessantor
