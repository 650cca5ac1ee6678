#include "frontend/sdl_frontend.hpp"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "frontend/sdl_keymap.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"

namespace vessantor {

namespace {

bool InGraphics(const Machine& machine) { return machine.video.mode.kind == DisplayKind::Graphics; }

// The size of the picture the machine shows now, in host pixels.
void ScreenSize(const Machine& machine, int& width, int& height) {
    if (InGraphics(machine)) {
        width = std::max<int>(1, machine.video.mode.width);
        height = std::max<int>(1, machine.video.mode.height);
    } else {
        width = kTextPixelWidth;
        height = kTextPixelHeight;
    }
}

std::uint8_t ButtonBit(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return mouse_button::kLeft;
        case SDL_BUTTON_RIGHT: return mouse_button::kRight;
        case SDL_BUTTON_MIDDLE: return mouse_button::kMiddle;
        default: return 0;
    }
}

}  // namespace

SdlFrontend::SdlFrontend(Machine& machine, const FrontendOptions& options, VgaFont font)
    : machine_(machine), font_(font), dumps_(options.screenDump, options.frameDump, options.screenPng, font) {}

std::unique_ptr<SdlFrontend> SdlFrontend::Open(Machine& machine, const FrontendOptions& options, VgaFont font,
                                               std::string& error) {
    std::unique_ptr<SdlFrontend> frontend(new SdlFrontend(machine, options, font));
    if (!frontend->CreateWindow(error)) return nullptr;
    frontend->Present();
    return frontend;
}

bool SdlFrontend::CreateWindow(std::string& error) {
    // Twice the text screen's size where the desktop has room for it.
    int scale = 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w >= kTextPixelWidth * 2 + 64 &&
        desktop.h >= kTextPixelHeight * 2 + 96) {
        scale = 2;
    }
    window_ = SDL_CreateWindow("Vessantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kTextPixelWidth * scale,
                               kTextPixelHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // No waiting for the vertical blank: the program's own thread presents,
    // between the rows of a drawing and the steps of colour cycling, and a
    // present that blocks for a frame would stall them. Frames are paced by
    // kFrameMs instead.
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (window_ != nullptr && renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        Destroy();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    return true;
}

SdlFrontend::~SdlFrontend() { Destroy(); }

void SdlFrontend::Destroy() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The picture is drawn at a whole multiple of its size, centred; a window
// smaller than the picture shrinks it as well as it can.
void SdlFrontend::UpdateLayout(int width, int height) {
    SDL_RenderSetLogicalSize(renderer_, width, height);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &windowWidth, &windowHeight);
    const bool fits = windowWidth >= width && windowHeight >= height;
    SDL_RenderSetIntegerScale(renderer_, fits ? SDL_TRUE : SDL_FALSE);
}

void SdlFrontend::Present() {
    if (renderer_ == nullptr) return;
    dumps_.Observe(machine_.video);
    lastPresentMs_ = SDL_GetTicks64();
    modeSetsShown_ = machine_.video.modeSets;
    pollsThisFrame_ = 0;
    const MouseState& mouse = machine_.input.mouse;
    const Pointer pointer{MousePointerVisible(machine_), mouse.x, mouse.y};
    const BlinkPhase blink = BlinkPhaseAt(lastPresentMs_);
    // An unchanged screen is neither rendered nor sent again: without a
    // graphics card that costs far more than the comparison, and an idle
    // program presents sixty times a second. Of a drawing only the rows
    // plotted since the last frame are rendered.
    ScreenChange change = redraw_ ? ScreenChange{true} : shown_.ChangeFrom(machine_.video, blink, pointer);
    if (change.None()) {
        unchangedFrames_ = std::min(unchangedFrames_ + 1, kSettledFrames);
        return;
    }
    const std::uint64_t startCount = SDL_GetPerformanceCounter();
    unchangedFrames_ = 0;
    int width = 0;
    int height = 0;
    ScreenSize(machine_, width, height);
    if (texture_ == nullptr || width != textureWidth_ || height != textureHeight_) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = width;
        textureHeight_ = height;
        if (texture_ == nullptr) return;
        change = ScreenChange{true};
    }
    SDL_Rect rows{0, 0, width, height};
    if (change.whole) {
        if (InGraphics(machine_)) {
            RenderGraphics(machine_.video, pointer, pixels_);
        } else {
            RenderText(machine_.video.text, font_, blink, pointer, pixels_);
        }
    } else {
        RenderGraphicsRows(machine_.video, pointer, change.firstRow, change.lastRow, pixels_);
        rows = SDL_Rect{0, change.firstRow, width, change.lastRow - change.firstRow + 1};
    }
    if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
    UpdateLayout(width, height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_UpdateTexture(texture_, &rows, pixels_.data() + static_cast<std::size_t>(rows.y) * width, width * 4);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++framesSent_;
    if (change.whole) {
        shown_.Remember(machine_.video, blink, pointer);
    } else {
        shown_.RememberRows(machine_.video, change);
    }
    redraw_ = false;
    frameCostMs_ = static_cast<double>(SDL_GetPerformanceCounter() - startCount) * 1000.0 /
                   static_cast<double>(SDL_GetPerformanceFrequency());
}

// A frame is due kFrameMs after the last, later when sending one costs so
// much (a display without a graphics card) that the program, which presents
// from its own thread, would spend more than 1 / kFrameCostShare of its time
// doing so.
std::uint64_t SdlFrontend::FrameDueAt() const {
    const auto period = std::max<std::uint64_t>(kFrameMs, static_cast<std::uint64_t>(frameCostMs_ * kFrameCostShare));
    return lastPresentMs_ + period * (unchangedFrames_ >= kSettledFrames ? kSettledFrameStep : 1);
}

std::uint32_t SdlFrontend::UntilFrameDue() const {
    const std::uint64_t now = SDL_GetTicks64();
    const std::uint64_t due = FrameDueAt();
    return due > now ? static_cast<std::uint32_t>(due - now) : 1;
}

// A new mode is shown at once: the first rows of a drawing appear as soon
// as they are there, not a frame after the screen that came before.
void SdlFrontend::PresentIfDue() {
    if (SDL_GetTicks64() >= FrameDueAt() || machine_.video.modeSets != modeSetsShown_) Present();
}

void SdlFrontend::HandleArrivedEvents() {
    const std::uint64_t now = SDL_GetTicks64();
    if (now != lastPumpMs_) {
        SDL_PumpEvents();
        lastPumpMs_ = now;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(event);
}

void SdlFrontend::WaitForEvents(std::uint32_t milliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds)) != 0) HandleEvent(event);
    lastPumpMs_ = SDL_GetTicks64();  // the wait asked the window system
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(event);
}

// A program that polls in a loop with nothing to do sleeps here until the
// user does something or the next frame is due, so a key or a click still
// reaches it at once. One that wrote to the screen since its last poll is at
// work (a drawing polls after every row, colour cycling after every step):
// it runs at full speed, however often it polls.
void SdlFrontend::Poll(const PollInfo& info) {
    if (renderer_ == nullptr) return;
    HandleArrivedEvents();
    if (Idling(info)) {
        ++idleSleeps_;
        WaitForEvents(UntilFrameDue());
    }
    PresentIfDue();
}

bool SdlFrontend::Idling(const PollInfo& info) {
    const std::uint64_t writes = machine_.video.screenWrites + machine_.video.modeSets;
    const bool working = writes != writesAtLastPoll_;
    writesAtLastPoll_ = writes;
    if (working || info.keyQueued || !machine_.input.keys.empty()) return false;
    return ++pollsThisFrame_ > kBusyPollsPerFrame && SDL_GetTicks64() < FrameDueAt();
}

void SdlFrontend::WaitForInput() {
    while (machine_.input.keys.empty() && !quit_ && renderer_ != nullptr) {
        WaitForEvents(UntilFrameDue());
        PresentIfDue();
    }
}

void SdlFrontend::Pause(unsigned milliseconds) {
    const std::uint64_t end = SDL_GetTicks64() + milliseconds;
    for (std::uint64_t now = SDL_GetTicks64(); now < end && !quit_; now = SDL_GetTicks64()) {
        WaitForEvents(static_cast<std::uint32_t>(std::min<std::uint64_t>(end - now, UntilFrameDue())));
        PresentIfDue();
    }
}

void SdlFrontend::Close() {
    if (closed_) return;
    closed_ = true;
    dumps_.Write(machine_.video);
    Destroy();
}

void SdlFrontend::Quit() {
    if (!quit_) {
        quit_ = true;
        if (onQuit) onQuit();
    }
    // Whatever the program waits in backs out, as from Esc, so that it
    // reaches its end.
    MarkInputExhausted(machine_);
}

void SdlFrontend::HandleEvent(const SDL_Event& event) {
    // The user acts: what the program shows in answer must not wait.
    unchangedFrames_ = 0;
    switch (event.type) {
        case SDL_QUIT: Quit(); break;
        case SDL_KEYDOWN: HandleKey(event); break;
        case SDL_MOUSEMOTION: MoveMouse(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MoveMouse(event.button.x, event.button.y);
            ChangeMouseButtons(machine_, ButtonBit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                redraw_ = true;
                Present();
            }
            break;
        default: break;
    }
}

void SdlFrontend::HandleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const auto modifiers = static_cast<std::uint16_t>(event.key.keysym.mod);
    if (IsFullScreenToggle(key, modifiers)) {
        if (event.key.repeat == 0) {
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
    }
    const std::optional<KeyStroke> stroke = MapSdlKey(key, modifiers);
    if (stroke) TypeKey(machine_, *stroke);
}

// Window positions arrive in the picture's own pixels (the renderer's
// logical size); the driver counts 8 units a text cell, 8 x 16 pixels.
void SdlFrontend::MoveMouse(int x, int y) { MoveMousePointer(machine_, x, InGraphics(machine_) ? y : y / 2); }

}  // namespace vessantor
