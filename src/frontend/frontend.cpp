#include "frontend/frontend.hpp"

#include <SDL.h>

#include <cstdlib>

#include "frontend/font.hpp"
#include "frontend/headless_frontend.hpp"
#include "frontend/key_script.hpp"
#include "frontend/sdl_frontend.hpp"

namespace vessantor {

namespace {

bool HasDisplayVariable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Frontend> CreateFrontend(Machine& machine, const FrontendOptions& options, std::string& error) {
    // A key script is for unattended runs: it always runs headless.
    if (options.headless || !options.keysFile.empty() || !HasDisplayVariable() ||
        SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::optional<KeyScript> script;
        if (!options.keysFile.empty()) {
            script = LoadKeyScript(options.keysFile, error);
            if (!script) return nullptr;
        }
        std::optional<VgaFont> font;
        if (!options.screenPng.empty()) {
            font = LoadPsfFont(options.fontPath.empty() ? kDefaultFontPath : options.fontPath, error);
            if (!font) return nullptr;
        }
        return std::make_unique<HeadlessFrontend>(machine, std::move(script), options, std::move(font));
    }
    std::optional<VgaFont> font = LoadPsfFont(options.fontPath.empty() ? kDefaultFontPath : options.fontPath, error);
    if (!font) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return SdlFrontend::Open(machine, options, *font, error);
}

}  // namespace vessantor
