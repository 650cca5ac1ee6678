// vessantor: the interactive fractal generator, or with a name on the command
// line the unattended render of NAME.VSR.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "frontend/create_frontend.hpp"
#include "host/own_temporaries.hpp"
#include "host/utf8.hpp"
#include "shell/batch_render.hpp"
#include "shell/command_line.hpp"
#include "shell/interactive.hpp"
#include "shell/poster_command.hpp"
#include "shell/program.hpp"
#include "shell/video_command.hpp"

using namespace vessantor;

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "vessantor: %s\nTry 'vessantor --help' for more information.\n", ShownText(error).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts(VersionText().c_str());
        return 0;
    }

    if (options.poster.chosen) return RunPoster(options);
    if (options.video.chosen) return RunVideo(options.video);

    Machine machine;
    FrontendOptions frontendOptions;
    // A batch run never opens a window: it must work on a machine without a
    // display.
    const bool batch = !options.arguments.empty() && !options.drawAtStart;
    frontendOptions.headless = options.headless || batch;
    frontendOptions.terminal = options.terminal;
    frontendOptions.terminalPictures = ParsePictureKind(options.terminalGraphics).value_or(PictureKind::Auto);
    frontendOptions.keysFile = options.keysFile;
    frontendOptions.screenDump = options.screenDump;
    frontendOptions.frameDump = options.frameDump;
    frontendOptions.screenPng = options.screenPng;
    std::unique_ptr<Frontend> frontend = CreateFrontend(machine, frontendOptions, error);
    if (!frontend) {
        std::fprintf(stderr, "vessantor: %s\n", ShownText(error).c_str());
        return 2;
    }
    machine.input.host = frontend.get();
    // After the frontend, which may handle some of the ending signals itself.
    InstallTemporaryCleanup();

    int status = 0;
    {
        Program program(machine, options);
        StartUp(program);
        if (batch) {
            status = RunBatch(program);
            frontend->Close();
        } else {
            status = RunInteractive(program, *frontend);
        }
    }
    machine.input.host = nullptr;
    return status;
}
