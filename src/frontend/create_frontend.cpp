/*
 * Picks the frontend by working down a fixed order: forced headless or scripted, then the terminal
 * if asked for, then a window, then whatever the standard streams allow. Each input a choice
 * depends on, script or font, is loaded before the frontend is built, and a failed load returns
 * null with its message instead of falling through to the next choice.
 */
#include "frontend/create_frontend.hpp"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

#include "frontend/font.hpp"
#include "frontend/headless_frontend.hpp"
#include "frontend/key_script.hpp"
#include "frontend/sdl_frontend.hpp"
#include "frontend/terminal_frontend.hpp"
#include "frontend/x11_errors.hpp"
#include "host/psf_font.hpp"

namespace vessantor {

namespace {

// A variable that is set but empty counts as absent.
bool HasDisplayVariable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

bool OnATerminal() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0; }

std::unique_ptr<Frontend> OpenTerminal(Machine& machine, const FrontendOptions& options, std::string& error) {
    return TerminalFrontend::Open(machine, options, TerminalStreams{}, error);
}

// The font given, or console-data's where the install or the system has it.
std::string TextFontPath(const FrontendOptions& options) {
    if (!options.fontPath.empty()) return options.fontPath;
    return ConsoleFontDirectory(kDefaultFontFile) + "/" + kDefaultFontFile;
}

}  // namespace

std::unique_ptr<Frontend> CreateFrontend(Machine& machine, const FrontendOptions& options, std::string& error) {
    // A key script is for unattended runs: it always runs headless.
    if (options.headless || !options.keysFile.empty()) {
        std::optional<KeyScript> script;
        if (!options.keysFile.empty()) {
            script = LoadKeyScript(options.keysFile, error);
            if (!script) return nullptr;
        }
        std::optional<VgaFont> font;
        // Only the screen picture needs glyphs, so a headless run without one does not depend on a
        // font file being there.
        if (!options.screenPng.empty()) {
            font = LoadPsfFont(TextFontPath(options), error);
            if (!font) return nullptr;
        }
        return std::make_unique<HeadlessFrontend>(machine, std::move(script), options, std::move(font));
    }
    if (options.terminal) return OpenTerminal(machine, options, error);
    IgnoreMessagesToGoneWindows();
    // The variables are tested first, so SDL's video is not started when neither names a display.
    // A display that is named but cannot be opened takes the same way out.
    if (!HasDisplayVariable() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (OnATerminal()) return OpenTerminal(machine, options, error);
        return std::make_unique<HeadlessFrontend>(machine, std::nullopt, options);
    }
    std::optional<VgaFont> font = LoadPsfFont(TextFontPath(options), error);
    if (!font) {
        // SDL's video is already up here and no window will take it over, so it is shut down
        // before the error return.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return SdlFrontend::Open(machine, options, *font, error);
}

}  // namespace vessantor
