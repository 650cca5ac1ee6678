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
    : machine_(machine), font_(font), dumps_(options.screenDump, options.frameDump) {}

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
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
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
    pollsThisFrame_ = 0;
    int width = 0;
    int height = 0;
    ScreenSize(machine_, width, height);
    const MouseState& mouse = machine_.input.mouse;
    const Pointer pointer{MousePointerVisible(machine_), mouse.x, mouse.y};
    if (InGraphics(machine_)) {
        RenderGraphics(machine_.video, pointer, pixels_);
    } else {
        RenderText(machine_.video.text, font_, BlinkPhaseAt(lastPresentMs_), pointer, pixels_);
    }
    if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
    const bool sameSize = texture_ != nullptr && width == textureWidth_ && height == textureHeight_;
    // An unchanged picture is not sent again: without a graphics card the
    // upload and the scaling cost far more than the comparison.
    if (sameSize && !redraw_ && pixels_ == shownPixels_) return;
    if (!sameSize) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = width;
        textureHeight_ = height;
        if (texture_ == nullptr) return;
    }
    UpdateLayout(width, height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width * 4);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    shownPixels_.swap(pixels_);
    redraw_ = false;
}

void SdlFrontend::PresentIfDue() {
    if (SDL_GetTicks64() - lastPresentMs_ >= kFrameMs) Present();
}

void SdlFrontend::PumpEvents(std::uint32_t milliseconds) {
    SDL_Event event;
    if (milliseconds > 0) {
        if (SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds)) != 0) HandleEvent(event);
    }
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void SdlFrontend::Poll(const PollInfo& info) {
    if (renderer_ == nullptr) return;
    if (info.source == PollSource::Mouse && releaseAfterRead_ != 0 && --readsBeforeRelease_ <= 0) {
        SetButton(releaseAfterRead_, false);
        releaseAfterRead_ = 0;
    }
    PumpEvents(0);
    SettleButtons(info.source);
    ++pollsThisFrame_;
    const std::uint64_t now = SDL_GetTicks64();
    const std::uint64_t dueAt = lastPresentMs_ + kFrameMs;
    const bool idle = !info.keyQueued && machine_.input.keys.empty() && pollsThisFrame_ > kBusyPollsPerFrame;
    if (idle && now < dueAt) PumpEvents(static_cast<std::uint32_t>(dueAt - now));
    PresentIfDue();
}

void SdlFrontend::WaitForInput() {
    while (machine_.input.keys.empty() && !quit_ && renderer_ != nullptr) {
        PumpEvents(kFrameMs);
        PresentIfDue();
    }
}

void SdlFrontend::Pause(unsigned milliseconds) {
    const std::uint64_t end = SDL_GetTicks64() + milliseconds;
    for (std::uint64_t now = SDL_GetTicks64(); now < end && !quit_; now = SDL_GetTicks64()) {
        PumpEvents(static_cast<std::uint32_t>(std::min<std::uint64_t>(end - now, kFrameMs)));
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
    switch (event.type) {
        case SDL_QUIT: Quit(); break;
        case SDL_KEYDOWN: HandleKey(event); break;
        case SDL_MOUSEMOTION: MoveMouse(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MoveMouse(event.button.x, event.button.y);
            HandleButton(ButtonBit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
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
    if (stroke && machine_.input.keys.size() < kKeyBufferStrokes) PushKey(machine_, stroke->ascii, stroke->scan);
}

// Window positions arrive in the picture's own pixels (the renderer's
// logical size); the driver counts 8 units a text cell, 8 x 16 pixels.
void SdlFrontend::MoveMouse(int x, int y) {
    MouseState& mouse = machine_.input.mouse;
    const int driverY = InGraphics(machine_) ? y : y / 2;
    SetMouseState(machine_, x, driverY, mouse.buttons);
}

void SdlFrontend::HandleButton(std::uint8_t button, bool down) {
    if (down) {
        unseenPresses_ |= button;
        releaseLater_ = static_cast<std::uint8_t>(releaseLater_ & ~button);
        SetButton(button, true);
    } else if (unseenPresses_ & button) {
        releaseLater_ |= button;
    } else {
        SetButton(button, false);
    }
}

void SdlFrontend::SettleButtons(PollSource source) {
    if (source != PollSource::Mouse) return;
    // This poll's read sees the presses so far. Buttons, x and y are three
    // reads of their own, so the releases they owe wait for all three.
    unseenPresses_ = 0;
    if (releaseLater_ != 0) {
        releaseAfterRead_ |= releaseLater_;
        releaseLater_ = 0;
        readsBeforeRelease_ = kReadsPerStatus;
    }
}

void SdlFrontend::SetButton(std::uint8_t button, bool down) {
    MouseState& mouse = machine_.input.mouse;
    const auto buttons = static_cast<std::uint8_t>(down ? mouse.buttons | button : mouse.buttons & ~button);
    SetMouseState(machine_, mouse.x, mouse.y, buttons);
}

}  // namespace vessantor
