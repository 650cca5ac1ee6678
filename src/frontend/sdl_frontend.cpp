#include "frontend/sdl_frontend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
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

// The rows in which two pictures of `width` pixels a row differ.
ScreenChange DifferingRows(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width) {
    const auto rows = static_cast<int>(a.size() / static_cast<std::size_t>(width));
    const auto differs = [&](int row) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        return std::memcmp(a.data() + at, b.data() + at, static_cast<std::size_t>(width) * sizeof(std::uint32_t)) != 0;
    };
    ScreenChange change;
    while (change.firstRow < rows && !differs(change.firstRow)) ++change.firstRow;
    change.lastRow = rows - 1;
    while (change.lastRow >= change.firstRow && !differs(change.lastRow)) --change.lastRow;
    return change;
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

// The window shows its picture through the window surface: the frontend
// scales it itself and sends only the part that changed (the rows a drawing
// added since the last frame, a blinking cursor's cell), which on a display
// without a graphics card costs a fraction of sending the whole window.
bool SdlFrontend::CreateWindow(std::string& error) {
    // Twice the text screen's size where the desktop has room for it.
    int scale = 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w >= kTextPixelWidth * 2 + 64 &&
        desktop.h >= kTextPixelHeight * 2 + 96) {
        scale = 2;
    }
    // The window system's own framebuffer (shared memory on X11), not an
    // OpenGL texture SDL would put behind the window surface: without a
    // graphics card that renders in the program's process, and it sends
    // the whole window for every part that changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("Vessantor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kTextPixelWidth * scale,
                               kTextPixelHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        Destroy();
        return false;
    }
    return true;
}

SdlFrontend::~SdlFrontend() { Destroy(); }

void SdlFrontend::Destroy() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A mode whose picture the window cannot show at its own size makes the
// window larger, as far as the desktop allows; back at a smaller picture
// the window returns to the size it had, unless the user changed it since.
void SdlFrontend::FitWindowTo(int width, int height) {
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (grownFrom_ && (windowWidth != grownTo_.x || windowHeight != grownTo_.y)) grownFrom_.reset();
    if (windowWidth >= width && windowHeight >= height) {
        if (!grownFrom_) return;
        const SDL_Point before = *grownFrom_;
        if (before.x < width || before.y < height) return;
        SDL_SetWindowSize(window_, before.x, before.y);
        grownFrom_.reset();
        return;
    }
    SDL_Rect usable;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable) != 0) return;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    const int grownWidth = std::max(windowWidth, width);
    const int grownHeight = std::max(windowHeight, height);
    if (grownWidth + left + right > usable.w || grownHeight + top + bottom > usable.h) return;
    if (!grownFrom_) grownFrom_ = SDL_Point{windowWidth, windowHeight};
    grownTo_ = SDL_Point{grownWidth, grownHeight};
    SDL_SetWindowSize(window_, grownWidth, grownHeight);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    x = std::clamp(x, usable.x + left, usable.x + usable.w - right - grownWidth);
    y = std::clamp(y, usable.y + top, usable.y + usable.h - bottom - grownHeight);
    SDL_SetWindowPosition(window_, x, y);
}

void SdlFrontend::Present() {
    if (window_ == nullptr) return;
    dumps_.Observe(machine_.video);
    lastPresentMs_ = SDL_GetTicks64();
    modeSetsShown_ = machine_.video.modeSets;
    idlePolls_.NewFrame();
    const MouseState& mouse = machine_.input.mouse;
    const Pointer pointer{MousePointerVisible(machine_), mouse.x, mouse.y};
    const BlinkPhase blink = BlinkPhaseAt(lastPresentMs_);
    // An unchanged screen is neither rendered nor sent again: without a
    // graphics card that costs far more than the comparison, and an idle
    // program presents sixty times a second. Of a drawing only the rows
    // plotted since the last frame are rendered and sent.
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
    // The whole window is painted again for a new picture size, a new or
    // resized window surface and when the window system asks for it.
    bool repaint = redraw_;
    if (width != pictureWidth_ || height != pictureHeight_) {
        FitWindowTo(width, height);
        pictureWidth_ = width;
        pictureHeight_ = height;
        repaint = true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        repaint = true;
    }
    if (repaint) change = ScreenChange{true};
    ScreenChange sent = change;
    if (change.whole) {
        // Rendered whole, sent only where it differs from what the window
        // shows: a blinking cursor is one row of cells.
        if (InGraphics(machine_)) {
            RenderGraphics(machine_.video, pointer, rendered_);
        } else {
            RenderText(machine_.video.text, font_, blink, pointer, rendered_);
        }
        if (!repaint) sent = DifferingRows(pixels_, rendered_, width);
        pixels_.swap(rendered_);
    } else if (InGraphics(machine_)) {
        RenderGraphicsRows(machine_.video, pointer, change.firstRow, change.lastRow, pixels_);
    } else {
        RenderTextRows(machine_.video.text, font_, blink, pointer, change.firstRow / kGlyphHeight + 1,
                       change.lastRow / kGlyphHeight + 1, pixels_);
    }
    if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
    layout_ = LayoutPicture(width, height, surface->w, surface->h);
    if (!SendPicture(surface, sent)) return;
    if (!sent.None()) ++framesSent_;
    if (change.whole) {
        shown_.Remember(machine_.video, blink, pointer);
    } else {
        shown_.RememberRows(machine_.video, blink, pointer, change);
    }
    redraw_ = false;
    frameCostMs_ = static_cast<double>(SDL_GetPerformanceCounter() - startCount) * 1000.0 /
                   static_cast<double>(SDL_GetPerformanceFrequency());
}

// Scales the changed rows of pixels_ (all of them for a whole change) into
// the window surface and sends that part of the window. The frontend scales
// itself: SDL's scaler samples a part of a picture with another phase than
// the whole, so window rows sent for some picture rows could show others,
// and an outline that moves over a shrunk picture (the zoom box) would
// leave dots that no later change of those rows reaches.
bool SdlFrontend::SendPicture(SDL_Surface* surface, const ScreenChange& change) {
    if (change.None()) return true;
    const int first = change.whole ? 0 : change.firstRow;
    const int last = change.whole ? pictureHeight_ - 1 : change.lastRow;
    const WindowRows rows = WindowRowsOf(layout_, first, last);
    if (change.whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (rows.Count() > 0 && !ScaleIntoSurface(surface, first, last, rows)) return false;
    if (change.whole) return SDL_UpdateWindowSurface(window_) == 0;
    if (rows.Count() == 0) return true;
    SDL_Rect to{layout_.x, rows.first, layout_.width, rows.Count()};
    return SDL_UpdateWindowSurfaceRects(window_, &to, 1) == 0;
}

// Host pixels are 0xAARRGGBB words: in a window of one of the two 32-bit
// forms of them the scaled rows go straight into the surface; into any
// other through a converting copy, which does not scale.
bool SdlFrontend::ScaleIntoSurface(SDL_Surface* surface, int first, int last, const WindowRows& rows) {
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        const int pitch = surface->pitch / 4;
        auto* out = static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(rows.first) * pitch +
                    layout_.x;
        ScalePictureRows(layout_, pixels_.data(), first, last, out, pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }
    scaled_.resize(static_cast<std::size_t>(layout_.width) * static_cast<std::size_t>(rows.Count()));
    ScalePictureRows(layout_, pixels_.data(), first, last, scaled_.data(), layout_.width);
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(scaled_.data(), layout_.width, rows.Count(), 32,
                                                           layout_.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (part == nullptr) return false;
    SDL_Rect to{layout_.x, rows.first, layout_.width, rows.Count()};
    const bool copied = SDL_BlitSurface(part, nullptr, surface, &to) == 0;
    SDL_FreeSurface(part);
    return copied;
}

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
//
// The reads of one mouse status (buttons, x and y: three calls in a row)
// see one state of the host's pointer: events are taken before the first
// of them only. A move taken between the x and the y read would give a
// place the pointer never was, and a program that then puts the pointer
// where it thinks it is (the zoom box does after every change) would lose
// the move.
void SdlFrontend::Poll(const PollInfo& info) {
    if (window_ == nullptr) return;
    mouseReadsInRow_ = info.source == PollSource::Mouse ? mouseReadsInRow_ + 1 : 0;
    const bool withinStatus = mouseReadsInRow_ > 1 && (mouseReadsInRow_ - 1) % kReadsPerMouseStatus != 0;
    if (!withinStatus) {
        HandleArrivedEvents();
        if (Idling(info)) {
            ++idleSleeps_;
            WaitForEvents(UntilFrameDue());
        }
    }
    PresentIfDue();
}

bool SdlFrontend::Idling(const PollInfo& info) {
    return idlePolls_.Idle(machine_, info) && SDL_GetTicks64() < FrameDueAt();
}

void SdlFrontend::WaitForInput() {
    while (machine_.input.keys.empty() && !QuitAsked() && window_ != nullptr) {
        WaitForEvents(UntilFrameDue());
        PresentIfDue();
    }
}

void SdlFrontend::Pause(unsigned milliseconds) {
    const std::uint64_t end = SDL_GetTicks64() + milliseconds;
    for (std::uint64_t now = SDL_GetTicks64(); now < end && !QuitAsked(); now = SDL_GetTicks64()) {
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

void SdlFrontend::HandleEvent(const SDL_Event& event) {
    // The user acts: what the program shows in answer must not wait.
    unchangedFrames_ = 0;
    switch (event.type) {
        case SDL_QUIT: Quit(machine_); break;
        case SDL_KEYDOWN: HandleKey(event); break;
        case SDL_MOUSEMOTION: MoveMouse(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MoveMouse(event.button.x, event.button.y);
            ChangeMouseButtons(machine_, ButtonBit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: TurnWheel(event.wheel); break;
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
        if (event.key.repeat == 0) ToggleFullScreen();
        return;
    }
    const std::optional<KeyStroke> stroke = MapSdlKey(key, modifiers);
    if (stroke) TypeKey(machine_, *stroke);
}

// Back from full screen the window has the size it had before. On X
// without a window manager SDL keeps the desktop's size as the window's
// although the window never changed (nobody answers its request), and would
// lay the picture out for a window that is not there: the size is then set
// again, which SDL takes from the window itself.
void SdlFrontend::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        SDL_Point size{0, 0};
        SDL_GetWindowSize(window_, &size.x, &size.y);
        windowedSize_ = size;
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        RestoreWindowedSize();
    }
    redraw_ = true;
}

void SdlFrontend::RestoreWindowedSize() {
    if (!windowedSize_) return;
    const SDL_Point size = *windowedSize_;
    windowedSize_.reset();
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width != size.x || height != size.y) SDL_SetWindowSize(window_, size.x, size.y);
}

// SDL counts the notches turned away from the user as positive (the driver
// negative), and reverses them where the desktop's "natural" scrolling does.
void SdlFrontend::TurnWheel(const SDL_MouseWheelEvent& wheel) {
    const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (away == 0) return;
    MoveMouse(wheel.mouseX, wheel.mouseY);
    TurnMouseWheel(machine_, -away);
}

// Window positions (in the window's units, which a high-resolution display
// may count coarser than its pixels) become the picture's own pixels; the
// driver counts 8 units a text cell, 8 x 16 pixels.
void SdlFrontend::MoveMouse(int x, int y) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (windowWidth > 0 && windowHeight > 0 && surfaceWidth_ > 0) {
        x = static_cast<int>(static_cast<long long>(x) * surfaceWidth_ / windowWidth);
        y = static_cast<int>(static_cast<long long>(y) * surfaceHeight_ / windowHeight);
    }
    const int pictureX = layout_.PictureX(x);
    const int pictureY = layout_.PictureY(y);
    MoveMousePointer(machine_, pictureX, InGraphics(machine_) ? pictureY : pictureY / 2);
}

}  // namespace vessantor
