// SDL2 is loaded when the window is first asked for, not when the program
// starts. Linked the usual way it brings some 50 shared objects (Wayland,
// PulseAudio, D-Bus, ...) into every run, whose loading and binding took
// about two thirds of a bare start, although terminal, headless and batch
// runs never open a window.
//
// The program calls SDL's functions by their own names, as declared in SDL's
// headers; each is defined here once, and on its first call looks up the
// function of the loaded library, so the headers' declarations make the
// compiler check every signature. The executable does not export these names
// (nothing it links asks for them).
//
// Without the library the window cannot start: SDL_InitSubSystem fails, with
// the loader's message from SDL_GetError, and the caller takes the terminal
// or the headless screen as it does when there is no display.
#include <dlfcn.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// SDL2's soname on Linux, the same for every 2.x release.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
    void* handle = nullptr;
    std::string error;
};

const Loaded& Library() {
    static const Loaded loaded = [] {
        Loaded result;
        result.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (result.handle == nullptr) {
            const char* why = dlerror();
            result.error = std::string("cannot load SDL2: ") + (why != nullptr ? why : kLibrary);
        }
        return result;
    }();
    return loaded;
}

bool Available() { return Library().handle != nullptr; }

template <typename Function>
Function Find(const char* name) {
    // Every function but the four below is called only after the video
    // subsystem started, which needs the library.
    void* found = Available() ? dlsym(Library().handle, name) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "vessantor: %s: no %s\n", Available() ? kLibrary : Library().error.c_str(), name);
        std::exit(2);
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

// The library's function of the same name as the one being defined, looked up
// once.
#define VS_SDL(name) static const auto real = Find<decltype(&::name)>(#name)

extern "C" {

int SDL_InitSubSystem(Uint32 flags) {
    if (!Available()) return -1;
    VS_SDL(SDL_InitSubSystem);
    return real(flags);
}
Uint32 SDL_WasInit(Uint32 flags) {
    if (!Available()) return 0;
    VS_SDL(SDL_WasInit);
    return real(flags);
}
void SDL_QuitSubSystem(Uint32 flags) {
    if (!Available()) return;
    VS_SDL(SDL_QuitSubSystem);
    real(flags);
}
const char* SDL_GetError(void) {
    if (!Available()) return Library().error.c_str();
    VS_SDL(SDL_GetError);
    return real();
}

void SDL_Quit(void) {
    VS_SDL(SDL_Quit);
    real();
}
SDL_bool SDL_SetHint(const char* name, const char* value) {
    VS_SDL(SDL_SetHint);
    return real(name, value);
}
const char* SDL_GetCurrentVideoDriver(void) {
    VS_SDL(SDL_GetCurrentVideoDriver);
    return real();
}

// Windows and displays
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    VS_SDL(SDL_CreateWindow);
    return real(title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) {
    VS_SDL(SDL_DestroyWindow);
    real(window);
}
int SDL_GetDesktopDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
    VS_SDL(SDL_GetDesktopDisplayMode);
    return real(displayIndex, mode);
}
int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
    VS_SDL(SDL_GetDisplayUsableBounds);
    return real(displayIndex, rect);
}
int SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right) {
    VS_SDL(SDL_GetWindowBordersSize);
    return real(window, top, left, bottom, right);
}
int SDL_GetWindowDisplayIndex(SDL_Window* window) {
    VS_SDL(SDL_GetWindowDisplayIndex);
    return real(window);
}
Uint32 SDL_GetWindowFlags(SDL_Window* window) {
    VS_SDL(SDL_GetWindowFlags);
    return real(window);
}
void SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
    VS_SDL(SDL_GetWindowPosition);
    real(window, x, y);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    VS_SDL(SDL_GetWindowSize);
    real(window, w, h);
}
SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
    VS_SDL(SDL_GetWindowSurface);
    return real(window);
}
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    VS_SDL(SDL_SetWindowFullscreen);
    return real(window, flags);
}
void SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
    VS_SDL(SDL_SetWindowPosition);
    real(window, x, y);
}
void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    VS_SDL(SDL_SetWindowSize);
    real(window, w, h);
}
int SDL_UpdateWindowSurface(SDL_Window* window) {
    VS_SDL(SDL_UpdateWindowSurface);
    return real(window);
}
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
    VS_SDL(SDL_UpdateWindowSurfaceRects);
    return real(window, rects, numrects);
}

// Surfaces
SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth, int pitch,
                                                Uint32 format) {
    VS_SDL(SDL_CreateRGBSurfaceWithFormatFrom);
    return real(pixels, width, height, depth, pitch, format);
}
void SDL_FreeSurface(SDL_Surface* surface) {
    VS_SDL(SDL_FreeSurface);
    real(surface);
}
int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    VS_SDL(SDL_UpperBlit);
    return real(src, srcrect, dst, dstrect);
}
int SDL_FillRect(SDL_Surface* dst, const SDL_Rect* rect, Uint32 color) {
    VS_SDL(SDL_FillRect);
    return real(dst, rect, color);
}
int SDL_LockSurface(SDL_Surface* surface) {
    VS_SDL(SDL_LockSurface);
    return real(surface);
}
void SDL_UnlockSurface(SDL_Surface* surface) {
    VS_SDL(SDL_UnlockSurface);
    real(surface);
}
Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
    VS_SDL(SDL_MapRGB);
    return real(format, r, g, b);
}

// Events and time
void SDL_PumpEvents(void) {
    VS_SDL(SDL_PumpEvents);
    real();
}
int SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType) {
    VS_SDL(SDL_PeepEvents);
    return real(events, numevents, action, minType, maxType);
}
int SDL_PushEvent(SDL_Event* event) {
    VS_SDL(SDL_PushEvent);
    return real(event);
}
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    VS_SDL(SDL_WaitEventTimeout);
    return real(event, timeout);
}
Uint64 SDL_GetPerformanceCounter(void) {
    VS_SDL(SDL_GetPerformanceCounter);
    return real();
}
Uint64 SDL_GetPerformanceFrequency(void) {
    VS_SDL(SDL_GetPerformanceFrequency);
    return real();
}
Uint64 SDL_GetTicks64(void) {
    VS_SDL(SDL_GetTicks64);
    return real();
}

}  // extern "C"
