#pragma once
// The window for people: the machine's text screen in the VGA font and its
// graphics modes at their own resolution, scaled by a whole factor, with the
// keyboard and the mouse of the host as the PC's.
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/dumps.hpp"
#include "frontend/font.hpp"
#include "frontend/frontend.hpp"
#include "frontend/idle_polls.hpp"
#include "frontend/picture_layout.hpp"
#include "frontend/picture_scale.hpp"
#include "frontend/screen_render.hpp"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;
struct SDL_MouseWheelEvent;

namespace vessantor {

class SdlFrontend : public Frontend {
public:
    // Opens the window (SDL's video subsystem must be initialised); null with
    // a message when SDL cannot make one.
    static std::unique_ptr<SdlFrontend> Open(Machine& machine, const FrontendOptions& options, VgaFont font,
                                             std::string& error);
    ~SdlFrontend() override;
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    void Poll(const PollInfo& info) override;
    void WaitForInput() override;
    void Pause(unsigned milliseconds) override;
    void Present() override;
    void Close() override;

    // Frames rendered and sent to the window so far (an unchanged screen is
    // not sent again): what the user has been shown, for benchmarks.
    std::uint64_t FramesSent() const { return framesSent_; }

    static constexpr std::uint32_t kFrameMs = 16;
    static constexpr int kFrameCostShare = 4;
    // MouseButtons, MouseX and MouseY: what a program reads of one status.
    static constexpr int kReadsPerMouseStatus = 3;
    // How many polls have slept so far.
    std::uint64_t IdleSleeps() const { return idleSleeps_; }
    // A screen unchanged for kSettledFrames frames is looked at only every
    // kSettledFrameStep-th frame, until it changes or an event arrives: an
    // idle program then wakes the host less often.
    static constexpr int kSettledFrames = 30;
    static constexpr int kSettledFrameStep = 4;

private:
    SdlFrontend(Machine& machine, const FrontendOptions& options, VgaFont font);
    bool CreateWindow(std::string& error);
    void HandleEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    void ToggleFullScreen();
    void RestoreWindowedSize();
    void MoveMouse(int windowX, int windowY);
    void TurnWheel(const SDL_MouseWheelEvent& wheel);
    // Handles the events that have arrived; asks the window system for new
    // ones at most once a millisecond, which is what a poll costs.
    void HandleArrivedEvents();
    // Whether this poll comes from a loop that only waits for the user.
    bool Idling(const PollInfo& info);
    // Waits up to `milliseconds` for an event, then handles all that arrived.
    void WaitForEvents(std::uint32_t milliseconds);
    std::uint64_t FrameDueAt() const;
    // Milliseconds from now until the next frame, at least 1.
    std::uint32_t UntilFrameDue() const;
    void PresentIfDue();
    void FitWindowTo(int width, int height);
    bool SendPicture(SDL_Surface* surface, const ScreenChange& change);
    bool ScaleIntoSurface(SDL_Surface* surface, int first, int last, const WindowRows& rows);
    void Destroy();

    Machine& machine_;
    VgaFont font_;
    ExitDumps dumps_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's, as last seen (SDL owns it)
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    int pictureWidth_ = 0;  // what pixels_ holds
    int pictureHeight_ = 0;
    PictureLayout layout_;
    // The window's size before a picture made it larger, and the size it
    // was given then.
    std::optional<SDL_Point> grownFrom_;
    SDL_Point grownTo_{0, 0};
    // The window's size when it went to full screen.
    std::optional<SDL_Point> windowedSize_;
    std::vector<std::uint32_t> pixels_;    // what the window shows
    std::vector<std::uint32_t> rendered_;  // the next whole picture
    std::vector<std::uint32_t> scaled_;    // scaled rows for a window of another pixel format
    ShownScreen shown_;  // what the window shows now was rendered from this
    bool redraw_ = true;
    std::uint64_t lastPresentMs_ = 0;
    std::uint64_t lastPumpMs_ = 0;
    // Past IdlePolls::kBusyPollsPerFrame polls of a frame in which the
    // program wrote nothing to the screen, each of its polls sleeps until an
    // event arrives or the next frame is due.
    IdlePolls idlePolls_;
    int mouseReadsInRow_ = 0;
    int unchangedFrames_ = 0;
    std::uint64_t framesSent_ = 0;
    double frameCostMs_ = 0;  // what rendering and sending the last frame took
    std::uint64_t modeSetsShown_ = 0;
    std::uint64_t idleSleeps_ = 0;
    bool closed_ = false;
};

}  // namespace vessantor
